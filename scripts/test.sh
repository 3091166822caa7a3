#!/bin/sh
# Installs what is missing, checks the formatting, builds and runs every
# test; exits non-zero on any failure. Window tests run on a virtual X server
# when there is no display. Ends with the list of the tests that were skipped,
# each with the reason it printed.
#   (no option)  everything: program, tool, tests and benchmarks (build/),
#                every test, then the transmission worker's tests under
#                ThreadSanitizer (build-tsan/)
#   --asan       every test with AddressSanitizer + UBSan (build-asan/)
#   --tsan       only the worker's tests under ThreadSanitizer
set -e
cd "$(dirname "$0")/.."
. scripts/deps.sh
brivon_install_deps $BRIVON_RUN_PACKAGES $BRIVON_TEST_PACKAGES

# The house style (.clang-format) holds without anyone remembering it: a
# source file that clang-format would change fails the run, naming the lines.
# Tables of cases may keep their layout between "// clang-format off" and
# "// clang-format on".
check_format() {
    find src tests bench fuzz -name '*.cpp' -o -name '*.h' | sort |
        xargs clang-format --dry-run -Werror ||
        { echo "Unformatted code: run clang-format -i on the files above." >&2; exit 1; }
}
check_format

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/skipped"

# Skipped tests pass quietly in ctest's summary; this names them, with their
# reasons, on the last lines of the run, whether it passed or not.
report_skipped() {
    count=$(wc -l <"$work/skipped")
    echo
    if [ "$count" -eq 0 ]; then
        echo "No test was skipped."
    else
        echo "Skipped tests ($count):"
        cat "$work/skipped"
    fi
}

# ctest on the display, or on a virtual X server of its own when there is none.
run_ctest() {
    if [ -n "$DISPLAY" ]; then
        ctest "$@"
    else
        xvfb-run -a -s "-screen 0 1280x1024x24" ctest "$@"
    fi
}

# run_suite BUILD_DIR "CMAKE OPTIONS" "CTEST OPTIONS"
run_suite() {
    cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIVON_BUILD_TESTS=ON $2 >/dev/null
    cmake --build "$1" -j"$(nproc)"
    {
        status=0
        run_ctest --test-dir "$1" --output-on-failure -j"$(nproc)" --timeout 300 $3 2>&1 || status=$?
        echo "$status" >"$work/status"
    } | tee "$work/ctest.log"
    label=$1
    [ "$label" = build ] && label=""
    awk -v label="$label" -f scripts/skipped-tests.awk "$work/ctest.log" "$1/Testing/Temporary/LastTest.log" \
        >>"$work/skipped"
    status=$(cat "$work/status")
    if [ "$status" -ne 0 ]; then
        report_skipped
        exit "$status"
    fi
}

tsan_suite() {
    run_suite build-tsan "-DBRIVON_SANITIZE=thread -DBRIVON_BUILD_GUI=OFF" "-L threads"
}

case "$1" in
    --asan)
        # Leaks the toolkit's own libraries keep until exit; ours still fail.
        export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
        run_suite build-asan "-DBRIVON_SANITIZE=address" "" ;;
    --tsan) tsan_suite ;;
    "") run_suite build "-DBRIVON_BUILD_BENCH=ON" ""
        tsan_suite ;;
    *) echo "usage: scripts/test.sh [--asan|--tsan]" >&2; exit 2 ;;
esac
report_skipped
