#!/bin/sh
# Installs what is missing, builds and runs every test; exits non-zero on any
# failure. Window tests run on a virtual X server when there is no display.
#   --asan   build and run everything with AddressSanitizer + UBSan (build-asan/)
#   --tsan   build and run the programmer worker tests with ThreadSanitizer (build-tsan/)
set -e
cd "$(dirname "$0")/.."
. scripts/deps.sh
brivon_install_deps

build=build
options="-DCMAKE_BUILD_TYPE=RelWithDebInfo"
filter=""
case "$1" in
    --asan) build=build-asan; options="$options -DBRIVON_SANITIZE=address"
            # Leaks the toolkit's own libraries keep until exit; ours still fail.
            export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" ;;
    --tsan) build=build-tsan; options="$options -DBRIVON_SANITIZE=thread -DBRIVON_BUILD_GUI=OFF"; filter="-L threads" ;;
    "") ;;
    *) echo "usage: scripts/test.sh [--asan|--tsan]" >&2; exit 2 ;;
esac

cmake -S . -B "$build" $options >/dev/null
cmake --build "$build" -j"$(nproc)"

run_ctest() {
    ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 300 $filter
}
if [ -z "$DISPLAY" ]; then
    export BRIVON_CTEST_BUILD="$build" BRIVON_CTEST_FILTER="$filter"
    exec xvfb-run -a -s "-screen 0 1280x1024x24" sh -c \
        'ctest --test-dir "$BRIVON_CTEST_BUILD" --output-on-failure -j"$(nproc)" --timeout 300 $BRIVON_CTEST_FILTER'
fi
run_ctest
