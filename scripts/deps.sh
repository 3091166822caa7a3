#!/bin/sh
# Installs the Debian packages the build and the tests need, when missing.
# Sourced by run.sh and test.sh.
BRIVON_PACKAGES="build-essential cmake pkg-config libwxgtk3.2-dev libgtk-3-dev libgtest-dev libgmock-dev libbenchmark-dev libcairo2-dev libxml2-dev fonts-dejavu-core poppler-utils xvfb xauth libx11-dev libxext-dev libxss-dev dbus-daemon desktop-file-utils appstream libxml2-utils man-db gettext openbox xdotool imagemagick locales weston dosfstools fusefat clang-format"

brivon_install_deps() {
    missing=""
    for package in $BRIVON_PACKAGES "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing="$missing $package"
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing"
    if [ "$(id -u)" -eq 0 ]; then
        SUDO=""
    elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
        SUDO="sudo"
    else
        echo "Missing packages. Install them with:" >&2
        echo "  sudo apt-get install -y$missing" >&2
        exit 1
    fi
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
        $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing >/dev/null ||
        { echo "apt-get failed" >&2; exit 1; }
}
