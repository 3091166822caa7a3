#!/bin/sh
# Regenerates the translation template and fails when a string literal of
# the window code reaches the user without the translation lookup: every
# literal must be marked for the template or be listed in data-texts.txt
# (window names, settings keys, format strings: texts that are data). The
# comparison is by place in the sources, so a text that is marked in one
# place and forgotten in another is caught too. Also fails when the
# committed template lacks a marked text, or holds one no longer used, and
# when a translation po/<language>.po lacks a text of the template, leaves
# one untranslated or fuzzy, or does not compile.
# Usage: check-template.sh XGETTEXT SOURCE_DIR WORK_DIR VERSION
set -eu
xgettext=$1
source_dir=$2
work=$3
version=$4
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work"

sh "$here/make-template.sh" "$xgettext" "$source_dir" "$work/marked.pot" "$version" --no-wrap
# Every literal, marked or not; empty strings draw warnings that say nothing here.
sh "$here/make-template.sh" "$xgettext" "$source_dir" "$work/all.pot" "$version" --no-wrap --extract-all \
    2>/dev/null

# One line per place: "file:line<TAB>text", the text as written in the
# sources (continuation lines joined, the header entry left out).
places() {
    awk '
        function flush() { if (inId && id != "") for (i = 1; i <= n; i++) print refs[i] "\t" id; inId = 0; n = 0 }
        /^#: / { for (i = 2; i <= NF; i++) refs[++n] = $i; next }
        /^msgid "/ { id = substr($0, 8, length($0) - 8); inId = 1; next }
        inId && /^"/ { id = id substr($0, 2, length($0) - 2); next }
        inId { flush() }
        END { flush() }
    ' "$1" | LC_ALL=C sort -u
}
texts() { cut -f2- | LC_ALL=C sort -u; }

places "$work/marked.pot" >"$work/marked.places"
places "$work/all.pot" >"$work/all.places"
grep -v -e '^#' -e '^$' "$here/data-texts.txt" | LC_ALL=C sort -u >"$work/data.texts"

status=0

# Literals neither looked up nor listed as data.
LC_ALL=C comm -23 "$work/all.places" "$work/marked.places" |
    awk -F '\t' 'FILENAME == ARGV[1] { data[$0] = 1; next } !($2 in data)' "$work/data.texts" - >"$work/escaped.places"
if [ -s "$work/escaped.places" ]; then
    echo "Texts shown without the translation lookup (wrap them in _() or wxTRANSLATE(), or list data in po/data-texts.txt):"
    sed 's/^/  /' "$work/escaped.places"
    status=1
fi

# Data entries that no longer occur would let a visible text of the same
# spelling pass unnoticed later.
texts <"$work/all.places" >"$work/all.texts"
LC_ALL=C comm -23 "$work/data.texts" "$work/all.texts" >"$work/stale.texts"
if [ -s "$work/stale.texts" ]; then
    echo "po/data-texts.txt lists texts the sources no longer have:"
    sed 's/^/  /' "$work/stale.texts"
    status=1
fi

# The texts every window shows are in the template: a whole file left out
# of the lookup, or of the template's sources, shows here too.
texts <"$work/marked.places" >"$work/marked.texts"
for known in "Brivon - Sequencer" "Would you like to save this sequence?" "Programming...Done" "Create" \
    "Scale by percent" "Can not add a time that is zero or equal to the cycle time"; do
    if ! grep -qxF "$known" "$work/marked.texts"; then
        echo "The template lacks \"$known\"."
        status=1
    fi
done

# The committed template holds exactly the marked texts.
places "$here/brivon-sequencer.pot" | texts >"$work/committed.texts"
if ! LC_ALL=C cmp -s "$work/marked.texts" "$work/committed.texts"; then
    echo "po/brivon-sequencer.pot is out of date (cmake --build <build dir> --target update-po):"
    LC_ALL=C diff "$work/committed.texts" "$work/marked.texts" | grep '^[<>]' | sed 's/^/  /'
    status=1
fi

# Every translation translates every text of the committed template. The
# other gettext tools are taken from beside xgettext when they are there.
tool() {
    if [ -x "$(dirname "$xgettext")/$1" ]; then echo "$(dirname "$xgettext")/$1"; else echo "$1"; fi
}
msgcmp=$(tool msgcmp)
msgattrib=$(tool msgattrib)
msgfmt=$(tool msgfmt)
# The msgids of a catalog, one a line, the header left out.
ids() { grep '^msgid ' | grep -v '^msgid ""$' | sed 's/^msgid /  /'; }
translations=0
for po in "$here"/*.po; do
    [ -e "$po" ] || continue
    translations=$((translations + 1))
    name=po/$(basename "$po")
    if ! "$msgcmp" --use-fuzzy --use-untranslated "$po" "$here/brivon-sequencer.pot" >"$work/msgcmp.log" 2>&1; then
        echo "$name lacks texts of the template (cmake --build <build dir> --target update-po, then translate them):"
        sed 's/^/  /' "$work/msgcmp.log"
        status=1
    fi
    "$msgattrib" --only-fuzzy --no-obsolete --no-wrap "$po" | ids >"$work/fuzzy.ids"
    if [ -s "$work/fuzzy.ids" ]; then
        echo "$name has fuzzy translations (check them and remove the fuzzy mark):"
        cat "$work/fuzzy.ids"
        status=1
    fi
    "$msgattrib" --untranslated --no-obsolete --no-wrap "$po" | ids >"$work/untranslated.ids"
    if [ -s "$work/untranslated.ids" ]; then
        echo "$name leaves texts untranslated:"
        cat "$work/untranslated.ids"
        status=1
    fi
    if ! "$msgfmt" --check -o /dev/null "$po" >"$work/msgfmt.log" 2>&1; then
        echo "$name does not compile:"
        sed 's/^/  /' "$work/msgfmt.log"
        status=1
    fi
done

[ "$status" -eq 0 ] && echo "$(wc -l <"$work/marked.texts") texts, all looked up; translations complete: $translations."
exit "$status"
