#!/bin/sh
# Loads the bash completion of brivon-seq and checks what it offers, as
# bash would ask for it while a user presses Tab.
#   test-completion.sh COMPLETION_FILE BRIVON_SEQ
# Exits 77 (skipped) where there is no bash to load it into: it starts in sh
# only to look for bash, and everything after the exec runs in bash.
# shellcheck shell=bash
# Some words below hold $( and backticks that must stay literal.
# shellcheck disable=SC2016
if [ -z "${BASH_VERSION:-}" ]; then
    if ! command -v bash >/dev/null 2>&1; then
        echo "SKIP: bash is not installed, so there is nothing to complete in"
        exit 77
    fi
    exec bash "$0" "$@"
fi

set -u
completion=$1
tool=$2
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# shellcheck source=/dev/null
source "$completion" || { echo "FAIL: $completion does not load" >&2; exit 1; }
function=$(complete -p brivon-seq 2>/dev/null | sed -n 's/.* -F \([^ ]*\) .*/\1/p')
[ -n "$function" ] || { echo "FAIL: no completion function for brivon-seq" >&2; exit 1; }

# Asks for the offers of a command line whose last word is being typed, as
# it stands on the line. bash passes the function that word after an
# opening quote, if any (measured in an interactive bash: for 'my it passes
# my, with COMP_WORDS holding 'my), and keeps backslashes.
complete_line() {
    COMP_WORDS=(brivon-seq "$@")
    COMP_CWORD=$#
    COMP_LINE="brivon-seq $*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    local word=${COMP_WORDS[COMP_CWORD]}
    [[ $word == [\"\']* ]] && word=${word:1}
    "$function" brivon-seq "$word" "${COMP_WORDS[COMP_CWORD - 1]}"
}

# The offers, one a line.
offers() {
    complete_line "$@"
    if ((${#COMPREPLY[@]})); then printf '%s\n' "${COMPREPLY[@]}"; fi
}

# The offers, one a line, each quoted as a shell word, so that a name with
# a line break shows as one.
quoted_offers() {
    complete_line "$@"
    if ((${#COMPREPLY[@]})); then printf '%q\n' "${COMPREPLY[@]}"; fi
}

expect() {
    local description="$1" expected="$2" actual="$3"
    [ "$actual" = "$expected" ] || fail "$description: expected [$expected], got [$actual]"
}

# Every command the tool's usage lists, and nothing else.
listed=$("$tool" --help | sed -n 's/^  \([^ ][^ ]*\).*/\1/p' | sort)
[ -n "$listed" ] || fail "$tool --help lists no commands"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch notes.txt lights.bvq "gate two.bvq" old.svg Shot.PNG sheet.pdf
mkdir folder

expect "the first word" "$listed" "$(offers "" | sort)"
expect "the first word begun" "compile" "$(offers co)"
expect "the command after help" "decode" "$(offers help d)"

file_offers=$(offers compile "")
expect "the sequence files come first for compile" "$(printf '%s\n' "gate two.bvq" lights.bvq)" \
    "$(printf '%s\n' "$file_offers" | head -n 2 | sort)"
expect "the other files and folders follow for compile" \
    "$(printf '%s\n' folder notes.txt old.svg Shot.PNG sheet.pdf | sort)" \
    "$(printf '%s\n' "$file_offers" | tail -n +3 | sort)"
expect "a begun file name for check" "lights.bvq" "$(offers check li)"
expect "a begun file name for signal" "lights.bvq" "$(offers signal li)"
expect "the output file of normalize" "lights.bvq" "$(offers normalize lights.bvq l)"
expect "a time is typed, not completed" "" "$(offers time "")"
expect "hex bytes are typed, not completed" "" "$(offers decode "")"
expect "no second file for compile" "" "$(offers compile lights.bvq "")"
expect "the file to render" "lights.bvq" "$(offers render li)"
expect "folders and pictures after -o" "$(printf '%s\n' folder old.svg Shot.PNG sheet.pdf | sort)" \
    "$(offers render lights.bvq -o "" | sort)"
expect "a begun picture after -o" "sheet.pdf" "$(offers render lights.bvq -o sh)"
expect "no sequence file after -o" "" "$(offers render lights.bvq -o li)"
expect "the papers of render" "$(printf '%s\n' a4 letter)" "$(offers render lights.bvq -o sheet.pdf --paper "")"
expect "a size is typed, not completed" "" "$(offers render lights.bvq --size "")"
expect "the options of render" "$(printf '%s\n' -o --size --paper)" "$(offers render lights.bvq -)"
expect "the file to list" "lights.bvq" "$(offers table li)"
expect "the formats of table" "$(printf '%s\n' csv text)" "$(offers table lights.bvq --format "")"
expect "the option of table" "--format" "$(offers table lights.bvq --f)"
expect "the file after an option" "lights.bvq" "$(offers table --format text li)"
mkdir tables
touch tables/week.csv
expect "the table to import" "tables/week.csv" "$(offers import tables/w)"
expect "the option of import" "-o" "$(offers import tables/week.csv -)"
expect "the sequence file import saves" "lights.bvq" "$(offers import tables/week.csv -o li)"
expect "the table after -o FILE" "tables/week.csv" "$(offers import -o lights.bvq tables/w)"

# Names are completed literally and whole, as bash completes file names: no
# part of the typed word is a pattern, and nothing typed is run. The $( and
# backticks below are meant literally.
mkdir literal
cd literal || exit 1
touch "my file.bvq" "[ab].bvq" a.bvq b.bvq x.bvq "x*.bvq" "new
line.bvq" 'dollar$(touch ran).bvq' 'tick`touch ran`.bvq'
expect "a name with a line break is one offer" "$(printf '%q' "new
line.bvq")" "$(quoted_offers check ne)"
expect "brackets are part of the name" "$(printf '%q' "[ab].bvq")" "$(quoted_offers check "[a")"
expect "a whole name in brackets" "$(printf '%q' "[ab].bvq")" "$(quoted_offers check "[ab]")"
expect "a star is part of the name" "$(printf '%q' "x*.bvq")" "$(quoted_offers check "x*")"
expect "after an opening single quote" "my file.bvq" "$(offers check "'my")"
expect "after an opening double quote" "my file.bvq" "$(offers check '"my f')"
expect "a blank escaped by a backslash" "my file.bvq" "$(offers check 'my\ f')"
expect "a name with \$( in it" 'dollar$(touch ran).bvq' "$(offers check 'dollar$(')"
expect "a name with a backtick in it" 'tick`touch ran`.bvq' "$(offers check 'tick`t')"
offers check '$(touch ran)' >/dev/null
offers check '`touch ran`' >/dev/null
offers check "'\$(touch ran)" >/dev/null
[ -e ran ] && fail "completing ran a command typed on the line"
cd ..

if [ "$failures" -ne 0 ]; then
    echo "$failures completion check(s) failed" >&2
    exit 1
fi
echo "the completion offers what was expected"
