#!/usr/bin/env bash
# The layer check on small trees of one file each: every include the table forbids fails it,
# every one it allows passes. Usage: check_layers_test.sh PATH_TO_check_layers.sh
set -uo pipefail
check="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# file | include line | expected outcome
cases=(
    'model/a.h|#include "raster/raster.h"|fail'
    'model/a.h|#include "core/vector.h"|pass'
    'raster/a.h|#include "model/mesh.h"|fail'
    'raster/a.h|#include "render/vector.h"|fail'
    'meshops/a.cpp|#include "raster/float_depth.h"|pass'
    'meshops/a.cpp|#include "raster/raster.h"|fail'
    'meshops/a.cpp|#include "render/kernels.h"|fail'
    'core/a.cpp|#include "platform/system.h"|pass'
    'core/a.cpp|#include "platform/isolated_run.h"|pass'
    'core/a.cpp|#include "platform/platform.h"|fail'
    'model/a.cpp|#include "platform/isolated_run.h"|fail'
    'model/a.cpp|#include "core/isolated_run.h"|pass'
    'core/a.cpp|#include "model/buffer.h"|fail'
    'render/a.cpp|#include "meshops/normals.h"|pass'
    'render/a.cpp|#include "shell/workbench.h"|fail'
    'render/a.cpp|#include "edit/pipe.h"|fail'
    'render/a.cpp|#include <pthread.h>|fail'
    'model/a.cpp|#include <x86intrin.h>|fail'
    'render/a.cpp|#include <emmintrin.h>|pass'
    'edit/a.cpp|#include "render/transform.h"|pass'
    'edit/a.cpp|#include "shell/panel.h"|fail'
    'shell/a.cpp|#include "edit/pipe.h"|pass'
    'platform/a.cpp|#include <SDL.h>|pass'
    'platform/a.cpp|#include "core/vector.h"|fail'
    'newfolder/a.h|#include <vector>|fail'
    'main.cpp|#include "shell/shell.h"|pass'
)

failures=0
for c in "${cases[@]}"; do
    IFS='|' read -r file include expected <<<"$c"
    rm -rf "$tmp/src" && mkdir -p "$tmp/src/$(dirname "$file")"
    printf '%s\n' "$include" >"$tmp/src/$file"
    if "$check" "$tmp/src" >/dev/null 2>&1; then got=pass; else got=fail; fi
    if [ "$got" != "$expected" ]; then
        echo "FAILED: $file with $include: expected $expected, got $got" >&2
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ] && echo "all ${#cases[@]} layer cases as expected"
exit $((failures > 0))
