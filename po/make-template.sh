#!/bin/sh
# Writes the translation template of the window code: every text marked with
# _(), wxTRANSLATE(), wxPLURAL(), N_() or a wx..._IN_CONTEXT() macro, with
# its place in the sources and any "TRANSLATORS:" comment above it.
# Usage: make-template.sh XGETTEXT SOURCE_DIR OUTPUT VERSION [xgettext options]
set -eu
xgettext=$1
source_dir=$2
output=$3
version=$4
shift 4

cd "$source_dir"
# The model, the pictures and the command-line tool show no window texts;
# they stay out.
files=$(ls src/app/*.cpp src/app/*.h src/edit/*.cpp src/edit/*.h src/timeline/*.cpp src/timeline/*.h \
    src/programmer/*.cpp src/programmer/*.h src/platform/*.cpp src/platform/*.h | LC_ALL=C sort)

# shellcheck disable=SC2086 # the file names have no spaces
"$xgettext" --language=C++ --from-code=UTF-8 \
    --keyword=_ --keyword=wxTRANSLATE --keyword=wxPLURAL:1,2 \
    --keyword=wxGETTEXT_IN_CONTEXT:1c,2 --keyword=wxTRANSLATE_IN_CONTEXT:1c,2 \
    --add-comments=TRANSLATORS: \
    --package-name="Brivon Sequencer" --package-version="$version" \
    --copyright-holder="Brivon Sequencer developers" --msgid-bugs-address="dev@brivon.org" \
    "$@" -o "$output" $files
