#!/bin/sh
# The programming dialog opened and closed round after round in one run of
# the program, as a user does it: under a window manager (openbox, on an X
# display of the test's own), with real clicks and keys, at random moments
# of the countdown and the transmission. Each round closes it one way:
# Escape, a click on Exit, Alt+F4 (the window manager's close), or a click
# on Stop and one on Exit a moment later (0.2 s, or in every other such
# round after four looks at the panel: back at rest, left half dark and
# right half light, within a second and still there 0.4 to 0.7 s later).
# Every close must end the dialog within a second of its key or click.
# A round in which the machine itself stalled for half a second or more (the
# stall probe tells) is counted as disturbed when its close was late or its
# panel not at rest, not as a fault; the test is skipped when every round
# was disturbed.
# Usage: programmer-close-rounds.sh PROGRAM STALL_PROBE [ROUNDS [SEED]]
set -u
program=$1
stall_probe=$2
rounds=${3:-32}
seed=${4:-20261213}

. "$(dirname "$0")/../support/window-driving.sh"

for tool in Xvfb openbox xdotool import timeout awk; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (scripts/deps.sh installs it)"
done

close_limit_ms=1000
stall_tolerance_ms=500

begin_test

start_own_display
isolate_home
export LC_ALL=C.UTF-8
unset LANGUAGE
start_window_manager

# The worked example: a program of 18 bytes, a transmission of 13 s after
# the countdown's 3 s.
printf '<BrivonSequencer version="100" device="31000" cycle="60000">\r\n' >"$work/example.bvq"
printf '\t<output num="0" state="0">\r\n\t\t<insert time="10000"/>\r\n\t\t<insert time="20000"/>\r\n\t</output>\r\n' \
    >>"$work/example.bvq"
printf '\t<output num="1" state="1">\r\n\t\t<insert time="20000"/>\r\n\t</output>\r\n' >>"$work/example.bvq"
printf '\t<output num="2" state="0">\r\n\t</output>\r\n\t<output num="3" state="0">\r\n\t</output>\r\n' \
    >>"$work/example.bvq"
printf '</BrivonSequencer>\r\n' >>"$work/example.bvq"

# Where to click in the main window at its first size, in pixels of its own
# area; the programming dialog's points come from programmer_points.
program_button="343 409"

now_ms() { date +%s%3N; }

# Random numbers from a seed of the test's own, so that a failing run can
# be repeated: "rounds" numbers per line, as round, close, wait and look.
awk -v seed="$seed" -v n="$rounds" 'BEGIN {
    srand(seed)
    for (i = 0; i < n; i++) printf "%d %d %d\n", i, int(rand() * 4), 200 + int(rand() * 10000)
}' >"$work/plan"

panel_at_rest() {
    [ "$(pixel "$1" $panel_dark_half)" = "#000000" ] && [ "$(pixel "$1" $panel_light_half)" = "#FFFFFF" ]
}

start_probe() {
    "$stall_probe" >"$work/probe" &
    probe_pid=$!
    await grep -q watching "$work/probe" || fail "the stall probe did not start"
}
# Prints the worst stall the probe saw, in ms.
stop_probe() {
    kill -TERM "$probe_pid"
    wait "$probe_pid"
    probe_pid=""
    sed -n 2p "$work/probe"
}

timeout 600 "$program" >/dev/null 2>"$work/program.err" &
app_pid=$!
main=$(await_window '^Brivon - Sequencer$') || exit 1
activate "$main"
xdotool key alt+f o
open=$(await_window '^Please select file to open$') || exit 1
activate "$open"
xdotool key ctrl+l
xdotool type "$work/example.bvq"
xdotool key Return
await no_window_titled '^Please select file to open$' || fail "the file dialog did not close"

closes="Escape Exit Alt+F4 Stop,Exit"
disturbed=0
stop_rounds=0
stops_looked_at=0
slowest_ms=0
while read -r round close wait_ms; do
    name=$(echo "$closes" | cut -d' ' -f$((close + 1)))
    what="round $round ($name after $wait_ms ms)"
    activate "$main"
    xdotool mousemove --window "$main" $program_button click 1
    dialog=$(await_window '^Brivon - Screen Programmer$') || exit 1
    activate "$dialog"
    programmer_points "$dialog"
    xdotool mousemove --window "$dialog" $start_stop_button click 1
    sleep "$(awk -v ms="$wait_ms" 'BEGIN { print ms / 1000 }')"
    start_probe
    not_at_rest=""
    if [ "$close" -eq 3 ]; then
        xdotool mousemove --window "$dialog" $start_stop_button click 1
        stop_rounds=$((stop_rounds + 1))
        if [ $((stop_rounds % 2)) -eq 1 ]; then
            tries=10
            until panel_at_rest "$dialog"; do
                tries=$((tries - 1))
                [ "$tries" -gt 0 ] || break
                sleep 0.1
            done
            # A transmission still running would have flipped it by then,
            # and flips it 7 to 13 times a second.
            sleep 0.4
            for look in 1 2 3 4; do
                panel_at_rest "$dialog" || not_at_rest="look $look of 4"
                sleep 0.1
            done
            stops_looked_at=$((stops_looked_at + 1))
        else
            sleep 0.2
        fi
    fi
    closing=$(now_ms)
    case $close in
        0) xdotool key Escape ;;
        1 | 3) xdotool mousemove --window "$dialog" $exit_button click 1 ;;
        2) xdotool key alt+F4 ;;
    esac
    until no_window_titled '^Brivon - Screen Programmer$'; do
        [ $(($(now_ms) - closing)) -lt 60000 ] || fail "$what: the dialog is still open after 60 s"
        sleep 0.02
    done
    took=$(($(now_ms) - closing))
    worst=$(stop_probe)
    if [ "$took" -gt "$close_limit_ms" ] || [ -n "$not_at_rest" ]; then
        [ "$worst" -ge "$stall_tolerance_ms" ] || {
            [ -z "$not_at_rest" ] || fail "$what: the panel was not at rest after Stop ($not_at_rest)"
            fail "$what: the dialog took $took ms to close"
        }
        echo "$what: closed in $took ms, disturbed: the machine stalled $worst ms"
        disturbed=$((disturbed + 1))
        continue
    fi
    [ "$took" -le "$slowest_ms" ] || slowest_ms=$took
done <"$work/plan"

kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the rounds"
if [ "$disturbed" -eq "$rounds" ]; then
    echo "SKIP: every round was disturbed by a stall of the machine"
    exit 77
fi
echo "$rounds rounds: the slowest undisturbed close took $slowest_ms ms; $disturbed disturbed; \
$stops_looked_at Stops left the panel at rest"
