# Shell functions the tests share that start the program on an X display of
# their own and drive it with xdotool. Sourced, not run.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Polls a command every 0.1 s for up to 30 s.
await() {
    tries=300
    until "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

# xdotool search aborts with an X error when a window goes away while it
# looks through the windows: a search counts only when it printed nothing
# else than window ids.
window_titled() {
    found=$(xdotool search --onlyvisible --limit 1 --name "$1" 2>&1)
    case $found in
        "" | *[!0-9]*) return 1 ;;
    esac
    echo "$found"
}

# Prints the id of the first window whose title matches the extended
# regular expression, waiting up to 30 s for it.
await_window() {
    tries=300
    until id=$(window_titled "$1"); do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || fail "no window titled /$1/ appeared"
        sleep 0.1
    done
    echo "$id"
}

# The colour of one pixel of a window, as "#RRGGBB" (ImageMagick's import).
pixel() {
    import -window "$1" -crop "1x1+$2+$3" -depth 8 txt:- 2>/dev/null | sed -n 's/.*\(#[0-9A-F]\{6\}\).*/\1/p'
}

# Makes the folder $work for the test's files and has the test's end stop
# what it started (the process ids it leaves in probe_pid, app_pid, wm_pid
# and xvfb_pid) and remove the folder, however it ends.
begin_test() {
    work=$(mktemp -d)
    probe_pid=""
    app_pid=""
    wm_pid=""
    xvfb_pid=""
    trap end_test EXIT
    trap 'exit 1' HUP INT TERM
}
end_test() {
    for pid in $probe_pid $app_pid $wm_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}

# Starts an X server of the test's own (so that no key or click reaches
# another test's windows) and exports DISPLAY; its process id is left in
# xvfb_pid for the caller's cleanup. Work files go to the folder $work.
start_own_display() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    await test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
}

# Starts openbox on the display; its process id is left in wm_pid.
start_window_manager() {
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    # Openbox manages windows once it has announced its desktops.
    await xdotool get_num_desktops || fail "openbox did not start: $(cat "$work/openbox.log")"
}

# No window of the title is left (a search that aborted counts as one left).
no_window_titled() {
    found=$(xdotool search --name "$1" 2>&1)
    [ $? -eq 1 ] && [ -z "$found" ]
}

# Makes the window the active one, so that the keys go to it. The request
# is repeated: one made before the window manager took the window is lost.
activated() {
    xdotool windowactivate "$1" 2>/dev/null
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]
}
activate() { await activated "$1" || fail "window $1 did not become active"; }

# Gives the program a home, settings and runtime folder of its own under
# $work, and keeps it from reaching a session's services.
isolate_home() {
    mkdir -p "$work/home/config" "$work/runtime"
    chmod 700 "$work/runtime"
    export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_RUNTIME_DIR="$work/runtime"
    export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
}

# Where to click and look in the programming dialog, in pixels of its own
# area: it is as large as its texts need, so the points follow its size: the
# buttons of its bottom row and the panel's halves above them.
programmer_points() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    start_stop_button="47 $((HEIGHT - 19))"
    exit_button="$((WIDTH - 50)) $((HEIGHT - 19))"
    panel_dark_half="100 $((HEIGHT - 110))"
    panel_light_half="$((WIDTH - 103)) $((HEIGHT - 110))"
}

