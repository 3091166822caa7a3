#!/bin/sh
# Runs a window-test binary as a Wayland client of a headless weston of its
# own: its own socket and runtime folder, so that it never meets another
# test's compositor or X display. Fails when the tests fail, or when the
# binary prints a GTK, GDK or GLib warning or critical message.
# Usage: wayland-smoke.sh TEST_BINARY [GTEST OPTIONS...]
set -u
binary=$1
shift

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in weston timeout; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (scripts/deps.sh installs it)"
done

work=$(mktemp -d)
weston_pid=""
cleanup() {
    if [ -n "$weston_pid" ]; then
        kill "$weston_pid" 2>/dev/null
        wait "$weston_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

mkdir -p "$work/runtime" "$work/home/config"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home" XDG_CONFIG_HOME="$work/home/config"
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
unset DISPLAY
socket="brivon-wayland-$$"

# The desktop shell as on a user's desktop; no idle timeout, or the screen
# would be blanked during a long run.
weston --backend=headless-backend.so --use-pixman --width=1280 --height=1024 \
    --socket="$socket" --idle-time=0 --no-config --log="$work/weston.log" >/dev/null 2>&1 &
weston_pid=$!

# Polls every 0.1 s for up to 30 s until the compositor listens.
tries=300
until [ -S "$XDG_RUNTIME_DIR/$socket" ]; do
    kill -0 "$weston_pid" 2>/dev/null || fail "weston ended: $(cat "$work/weston.log")"
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "weston did not open its socket: $(cat "$work/weston.log")"
    sleep 0.1
done

# The headless backend offers no seat (no pointer, no keyboard), and GTK
# itself complains about the missing seat from its first call on, before
# the program runs any code. These three messages, and only they, come
# from the headless compositor; under a compositor with a seat they do not
# appear. Any other warning or critical message fails the run.
seatless="Gdk-CRITICAL \*\*.*: (gdk_seat_get_(keyboard|pointer): assertion 'GDK_IS_SEAT \(seat\)'|gdk_device_get_window_at_position_double: assertion 'GDK_IS_DEVICE \(device\)') failed\$"

WAYLAND_DISPLAY="$socket" GDK_BACKEND=wayland timeout 300 "$binary" "$@" 2>"$work/stderr"
status=$?
grep -Ev "$seatless|^\$" "$work/stderr" >&2
echo "($(grep -Ec "$seatless" "$work/stderr") messages about the missing seat left out)" >&2
[ "$status" -eq 0 ] || fail "the tests ended with status $status (124: they did not finish)"
if grep -E '(WARNING|CRITICAL) \*\*' "$work/stderr" | grep -Ev "$seatless" >"$work/warnings"; then
    echo "FAIL: the program printed warnings under Wayland:" >&2
    cat "$work/warnings" >&2
    exit 1
fi
echo "under Wayland: tests passed, no warnings beyond the missing seat"
