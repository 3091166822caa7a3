#!/bin/sh
# Installs what is missing, checks the formatting, builds and runs every
# test; exits non-zero on any failure. Window tests run on a virtual X server
# when there is no display.
#   (no option)  every test (build/), then the transmission worker's tests
#                under ThreadSanitizer (build-tsan/)
#   --asan       every test with AddressSanitizer + UBSan (build-asan/)
#   --tsan       only the worker's tests under ThreadSanitizer
set -e
cd "$(dirname "$0")/.."
. scripts/deps.sh
brivon_install_deps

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

# run_suite BUILD_DIR "CMAKE OPTIONS" "CTEST OPTIONS"
run_suite() {
    cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo $2 >/dev/null
    cmake --build "$1" -j"$(nproc)"
    if [ -n "$DISPLAY" ]; then
        ctest --test-dir "$1" --output-on-failure -j"$(nproc)" --timeout 300 $3
    else
        xvfb-run -a -s "-screen 0 1280x1024x24" \
            ctest --test-dir "$1" --output-on-failure -j"$(nproc)" --timeout 300 $3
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
    "") run_suite build "" ""
        tsan_suite ;;
    *) echo "usage: scripts/test.sh [--asan|--tsan]" >&2; exit 2 ;;
esac
