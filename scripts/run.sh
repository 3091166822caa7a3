#!/bin/sh
# Installs what is missing, builds everything and starts the program.
set -e
cd "$(dirname "$0")/.."
. scripts/deps.sh
brivon_install_deps
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
echo "Built everything in build/."
if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ]; then
    echo "No display available. To run the program on a virtual display:" >&2
    echo "  xvfb-run -a build/src/app/brivon-sequencer" >&2
    exit 1
fi
exec build/src/app/brivon-sequencer
