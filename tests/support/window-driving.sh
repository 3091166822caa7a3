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
