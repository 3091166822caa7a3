#!/bin/sh
# The built program on a German desktop (a de_DE.UTF-8 locale generated here
# with localedef), started as a user starts it, on an X display of the
# test's own, and driven with key presses through its German menu. Copies
# of it show that it finds its catalogs beside itself before any installed
# ones, each copy with a catalog whose window title is marked:
#   1. as built, in the build tree: German;
#   2. a copy in a build tree of the same layout: its build's catalog;
#   3. a copy moved with its catalog to PREFIX/bin and PREFIX/share/locale:
#      that catalog;
#   4. a copy moved alone: English (not tried where the install prefix of
#      the build has a German catalog).
# Each start opens File > New (Datei > Neu), closes the dialog with Escape
# and quits with File > Exit.
# Usage: german-program-start.sh PROGRAM BUILD_FOLDER BUILD_CATALOG_FOLDER
#                                INSTALLED_CATALOG_FOLDER GERMAN_PO
set -u
program=$1
build=$2
build_catalogs=$3
installed_catalogs=$4
german_po=$5
catalog=LC_MESSAGES/brivon-sequencer.mo

. "$(dirname "$0")/../support/window-driving.sh"

for tool in Xvfb xdotool localedef msgfmt timeout; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (scripts/deps.sh installs it)"
done
[ -f "$build_catalogs/de/$catalog" ] || fail "no German catalog in $build_catalogs"

begin_test

mkdir -p "$work/locales"
if ! localedef -i de_DE -f UTF-8 "$work/locales/de_DE.UTF-8" >"$work/localedef.log" 2>&1; then
    echo "SKIP: cannot generate the de_DE.UTF-8 locale: $(cat "$work/localedef.log")"
    exit 77
fi

start_own_display

isolate_home
export LANG=de_DE.UTF-8 LOCPATH="$work/locales"
unset LANGUAGE LC_ALL LC_MESSAGES

# run_program PROGRAM TITLE NEW_TITLE FILE_KEY NEW_KEY EXIT_KEY
# Starts PROGRAM, waits for its main window titled TITLE, chooses New with
# the menu keys, waits for the dialog titled NEW_TITLE, closes it and quits.
run_program() {
    timeout 90 "$1" >/dev/null 2>"$work/program.err" &
    app_pid=$!
    main=$(await_window "$2") || exit 1
    # Without a window manager the keyboard follows the pointer.
    xdotool mousemove --window "$main" 60 60
    sleep 0.2
    xdotool key "alt+$4" "$5"
    new=$(await_window "$3") || exit 1
    xdotool mousemove --window "$new" 20 20
    sleep 0.2
    xdotool key Escape
    await sh -c "! xdotool search --onlyvisible --name '$3'" || fail "Escape did not close '$3'"
    xdotool mousemove --window "$main" 60 60
    sleep 0.2
    xdotool key "alt+$4" "$6"
    wait "$app_pid"
    status=$?
    app_pid=""
    [ "$status" -eq 0 ] || fail "$1 ended with status $status (124: it did not quit): $(cat "$work/program.err")"
}

# German with the main window titled $1 (the catalog's own title when empty).
german() {
    run_program "$2" "^Brivon - Sequenzer${1:+ $1}\$" '^Brivon - Neue Sequenz anlegen$' d n b
}
english() { run_program "$1" '^Brivon - Sequencer$' '^Brivon - Create new sequence$' f n x; }

# marked_catalog MARK FILE: the German catalog, its window title marked.
marked_catalog() {
    mkdir -p "$(dirname "$2")"
    sed "s/^msgstr \"Brivon - Sequenzer\"\$/msgstr \"Brivon - Sequenzer $1\"/" "$german_po" >"$work/marked.po"
    grep -q "Sequenzer $1" "$work/marked.po" || fail "the window title is not in $german_po"
    msgfmt --check -o "$2" "$work/marked.po" || fail "msgfmt failed"
}

name=$(basename "$program")
german "" "$program"
echo "as built: German"

tree=$work/tree
in_build=${program#"$build"/}
catalogs_in_build=${build_catalogs#"$build"/}
mkdir -p "$tree/$(dirname "$in_build")"
cp "$program" "$tree/$in_build"
marked_catalog "im Bau" "$tree/$catalogs_in_build/de/$catalog"
german "im Bau" "$tree/$in_build"
echo "a copy in a build tree: its build's catalog"

mkdir -p "$work/moved/bin"
cp "$program" "$work/moved/bin/"
marked_catalog "umgezogen" "$work/moved/share/locale/de/$catalog"
german "umgezogen" "$work/moved/bin/$name"
echo "moved with its catalog: that catalog"

if [ -f "$installed_catalogs/de/$catalog" ]; then
    echo "moved alone: not tried, $installed_catalogs has a German catalog"
else
    mkdir -p "$work/alone/bin"
    cp "$program" "$work/alone/bin/"
    english "$work/alone/bin/$name"
    echo "moved alone: English"
fi
