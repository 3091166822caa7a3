#!/bin/sh
# The program as a user runs it, under a window manager (openbox, on an X
# display of the test's own), driven with real key presses:
#   1. a first start without settings: New creates a sequence, Program opens
#      the programming dialog, Escape closes it; Program opens it again,
#      Start sends, and another program destroys the dialog's window while
#      it sends (xdotool windowclose): the dialog is gone, the main window
#      keeps its unsaved sequence and the next Program opens a dialog that
#      sends; the window is closed and the question to save answered No;
#   2. a second start that is closed at once.
# Fails when the program prints a GTK, GDK or GLib warning or critical
# message, or when the second run stores another window geometry than the
# first left (a window that creeps or jumps from start to start).
# Usage: window-manager-start.sh PROGRAM
set -u
program=$1

. "$(dirname "$0")/../support/window-driving.sh"

for tool in Xvfb openbox xdotool import timeout; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (scripts/deps.sh installs it)"
done

begin_test

start_own_display

isolate_home
export LC_ALL=C.UTF-8
unset LANGUAGE
settings="$XDG_CONFIG_HOME/Brivon Controls.conf"

start_window_manager

# Starts the program with its stderr in the file $1 and sets main to its
# window once that is active. A hung program is ended after 90 s.
start_program() {
    timeout 90 "$program" >/dev/null 2>"$1" &
    app_pid=$!
    main=$(await_window '^Brivon - Sequencer$') || exit 1
    activate "$main"
}

await_exit() {
    wait "$app_pid"
    status=$?
    app_pid=""
    [ "$status" -eq 0 ] || fail "the program ended with status $status (124: it did not quit)"
}

geometry() { grep -E '^(Width|Height|PosX|PosY)=' "$settings" | LC_ALL=C sort | tr '\n' ' '; }

# 1. New, Program, quit without saving.
start_program "$work/first.err"
xdotool key alt+f n
new=$(await_window '^Brivon - Create new sequence$') || exit 1
activate "$new"
# The cycle length field has the focus; Tab moves on to Create.
xdotool key ctrl+a
xdotool type 00:00:10
xdotool key Tab Return
await_window '^Brivon - Sequencer\*$' >/dev/null || exit 1
# Tab reaches the cycle length field, then the Program button.
activate "$main"
xdotool key Tab Tab Return
programmer=$(await_window '^Brivon - Screen Programmer$') || exit 1
activate "$programmer"
xdotool key Escape
await no_window_titled '^Brivon - Screen Programmer$' || fail "Escape did not close the programming dialog"

# Where to click in the main window, in pixels of its own area; the
# programming dialog's points come from programmer_points.
program_button="343 409"
open_programmer() {
    activate "$main"
    xdotool mousemove --window "$main" $program_button click 1
    programmer=$(await_window '^Brivon - Screen Programmer$') || exit 1
    activate "$programmer"
    programmer_points "$programmer"
}
# Bytes go out: the panel's left half, dark at rest, shows light.
left_half_flipped() { [ "$(pixel "$1" $panel_dark_half)" = "#FFFFFF" ]; }
open_programmer
xdotool mousemove --window "$programmer" $start_stop_button click 1
# Into the bytes, after the 3 s countdown.
await left_half_flipped "$programmer" || fail "the programming dialog did not send"
xdotool windowclose "$programmer"
await no_window_titled '^Brivon - Screen Programmer$' || fail "the destroyed dialog stayed"
[ "$(xdotool getwindowname "$main")" = "Brivon - Sequencer*" ] || fail "the main window lost its unsaved sequence"
open_programmer
xdotool mousemove --window "$programmer" $start_stop_button click 1
await left_half_flipped "$programmer" || fail "the next programming dialog did not send"
xdotool key Escape
await no_window_titled '^Brivon - Screen Programmer$' || fail "Escape did not close the next programming dialog"
activate "$main"
xdotool key alt+F4
question=$(await_window '^Brivon - Save Sequence\?$') || exit 1
activate "$question"
xdotool key alt+n
await_exit
[ -f "$settings" ] || fail "the first run stored no settings"
first=$(geometry)

# 2. Start and quit.
start_program "$work/second.err"
xdotool key alt+F4
await_exit
second=$(geometry)

status=0
if grep -E '(WARNING|CRITICAL) \*\*' "$work/first.err" "$work/second.err" >/dev/null; then
    echo "FAIL: the program printed warnings:" >&2
    cat "$work/first.err" "$work/second.err" >&2
    status=1
fi
if [ "$first" != "$second" ]; then
    echo "FAIL: the window geometry changed between runs: '$first' then '$second'" >&2
    status=1
fi
[ "$status" -eq 0 ] && echo "clean stderr, geometry kept: $second"
exit "$status"
