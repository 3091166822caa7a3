#!/bin/sh
# Installs what running needs, builds the program, the command-line tool,
# their translations and manual pages in build/, and starts the program.
# Neither the tests nor their packages: scripts/test.sh adds those to the
# same build/, and this script then keeps them configured but builds only
# what it runs.
set -e
cd "$(dirname "$0")/.."
. scripts/deps.sh
brivon_install_deps $BRIVON_RUN_PACKAGES
if [ -f build/CMakeCache.txt ]; then
    cmake -S . -B build >/dev/null
else
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIVON_BUILD_TESTS=OFF >/dev/null
fi
cmake --build build -j"$(nproc)" --target brivon-sequencer brivon-seq translations brivon_manual_pages
echo "Built build/src/app/brivon-sequencer and build/src/cli/brivon-seq."
if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ]; then
    echo "No display available. To run the program on a virtual display (package xvfb):" >&2
    echo "  xvfb-run -a build/src/app/brivon-sequencer" >&2
    exit 1
fi
exec build/src/app/brivon-sequencer
