#!/usr/bin/env bash
# Builds and runs every test three times: a normal build (with the benchmarks) in build/, an
# AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/, and in build-exact/ the
# build whose reciprocal estimates are exact (the same pixels on every processor).
set -euo pipefail
cd "$(dirname "$0")"
source .ci/ensure_packages.sh
# Xvfb, xdotool and xwd serve the window test; without them it skips.
ensure_packages "${BUILD_PACKAGES[@]}" xvfb xdotool x11-utils x11-apps

jobs="$(nproc)"
failed=()

# Includes that point up a layer fail at once, before anything is built.
tools/check_layers.sh || failed+=("layer check")

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUORLANE_BENCH=ON
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs") || failed+=("normal build")

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORLANE_SANITIZE=ON \
    -DQUORLANE_BENCH=OFF
cmake --build build-asan -j"$jobs"
(
    cd build-asan
    export ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1
    export LSAN_OPTIONS="suppressions=$(pwd)/../tests/lsan.supp"
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ctest --output-on-failure -j"$jobs"
) || failed+=("sanitizer build")

cmake -S . -B build-exact -DCMAKE_BUILD_TYPE=Release -DQUORLANE_EXACT_ESTIMATES=ON \
    -DQUORLANE_BENCH=OFF
cmake --build build-exact -j"$jobs"
(cd build-exact && ctest --output-on-failure -j"$jobs") || failed+=("exact-estimates build")

if [ "${#failed[@]}" -gt 0 ]; then
    echo "FAILED: ${failed[*]}" >&2
    exit 1
fi
echo "All tests passed in all three builds."
