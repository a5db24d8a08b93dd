#!/usr/bin/env bash
# Builds the program and runs it: in a window when there is a display, otherwise a headless
# tour that writes a PNG of every shading mode into out/. Only the program is built here (its
# target alone, not the tests and benchmarks that test.sh builds), so a first run is quick.
set -euo pipefail
cd "$(dirname "$0")"
source .ci/ensure_packages.sh
ensure_packages "${BUILD_PACKAGES[@]}"

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target quorlane

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    if [ "$#" -gt 0 ]; then
        exec build/quorlane "$@"
    fi
    exec build/quorlane --builtin heart
fi

echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): running the headless tour."
mkdir -p out
build/quorlane --headless samples/tour.qls --builtin heart
echo "The tour's pictures are in $(pwd)/out/:"
ls out/*.png
