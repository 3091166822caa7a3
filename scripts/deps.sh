#!/bin/sh
# The Debian packages the build and the tests need, in the groups and with the
# headings of docs/development.md. Sourced by run.sh and test.sh: run.sh
# installs the first group, test.sh both. A new package goes into its group,
# on the line of what it is for, and into that table.

# --- Building and running the program and the tool ---
# The compiler and the build
BRIVON_RUN_PACKAGES="build-essential cmake pkg-config"
# wxWidgets 3.2 on GTK 3: the windows
BRIVON_RUN_PACKAGES="$BRIVON_RUN_PACKAGES libwxgtk3.2-dev"
# GTK 3 itself: the display's frame clock that paces the panel, window workarounds
BRIVON_RUN_PACKAGES="$BRIVON_RUN_PACKAGES libgtk-3-dev"
# The X server sync after each repaint of the panel
BRIVON_RUN_PACKAGES="$BRIVON_RUN_PACKAGES libx11-dev"
# The X server's screen saver and display power management: held off while
# the panel sends, and watched for a screen that went dark anyway
BRIVON_RUN_PACKAGES="$BRIVON_RUN_PACKAGES libxss-dev libxext-dev"
# The tool's PNG pictures and PDF sheets (Cairo) and their texts (DejaVu Sans)
BRIVON_RUN_PACKAGES="$BRIVON_RUN_PACKAGES libcairo2-dev fonts-dejavu-core"
# Compiling the translations
BRIVON_RUN_PACKAGES="$BRIVON_RUN_PACKAGES gettext"

# --- Tests ---
# GoogleTest and GoogleMock; Google Benchmark
BRIVON_TEST_PACKAGES="libgtest-dev libgmock-dev libbenchmark-dev"
# Reading the tool's SVG pictures back
BRIVON_TEST_PACKAGES="$BRIVON_TEST_PACKAGES libxml2-dev"
# Reading the PDF sheets back (pdftotext, pdfinfo)
BRIVON_TEST_PACKAGES="$BRIVON_TEST_PACKAGES poppler-utils"
# A message bus of the test's own: the desktop holds while the panel sends
BRIVON_TEST_PACKAGES="$BRIVON_TEST_PACKAGES dbus-daemon"
# A virtual X server for the window tests
BRIVON_TEST_PACKAGES="$BRIVON_TEST_PACKAGES xvfb xauth"
# A window manager, real keys and clicks, a window's pixels: the desktop tests
BRIVON_TEST_PACKAGES="$BRIVON_TEST_PACKAGES openbox xdotool imagemagick"
# A headless Wayland compositor: the Wayland smoke set
BRIVON_TEST_PACKAGES="$BRIVON_TEST_PACKAGES weston"
# Generating the German locale: the German tests
BRIVON_TEST_PACKAGES="$BRIVON_TEST_PACKAGES locales"
# A FAT image, mounted through FUSE where the kernel cannot: the FAT save tests
BRIVON_TEST_PACKAGES="$BRIVON_TEST_PACKAGES dosfstools fusefat"
# Checking the built Debian package: desktop entry, metainfo, file type, manual pages
BRIVON_TEST_PACKAGES="$BRIVON_TEST_PACKAGES desktop-file-utils appstream libxml2-utils man-db"
# The formatting check
BRIVON_TEST_PACKAGES="$BRIVON_TEST_PACKAGES clang-format"

# brivon_install_deps PACKAGE...: installs those of the packages that are
# missing.
brivon_install_deps() {
    missing=""
    for package in "$@"; do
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
