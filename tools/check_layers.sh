#!/usr/bin/env bash
# Fails when a source file includes a header of a folder that its own folder may not use, or
# an operating-system header outside platform/. The layers point one way, downwards:
#
#   folder     may include (besides its own folder and the C++ standard library)
#   platform   -
#   core       platform/system.h, platform/isolated_run.h
#   model      core
#   raster     core
#   meshops    model, core, raster/float_depth.h
#   render     raster, meshops, model, core
#   edit       render, raster, meshops, model, core
#   shell      everything
#   main.cpp   everything
#
# Usage: tools/check_layers.sh [SOURCE_ROOT]   (default: src/ beside this script)
set -uo pipefail
root="${1:-$(dirname "$0")/../src}"

declare -A allowed=(
    [platform]=""
    [core]="platform/system.h platform/isolated_run.h"
    [model]="core/"
    [raster]="core/"
    [meshops]="model/ core/ raster/float_depth.h"
    [render]="raster/ meshops/ model/ core/"
    [edit]="render/ raster/ meshops/ model/ core/"
    [shell]="*"
)
# Operating-system and window-system headers: only platform/ may include them.
system_headers='^(SDL.*|X11/.*|windows\.h|pthread\.h|sched\.h|unistd\.h|sys/.*|x86intrin\.h|png\.h|dlfcn\.h|fcntl\.h|signal\.h)$'

failures=0
report() {
    echo "layer check: $1" >&2
    failures=$((failures + 1))
}

while IFS= read -r -d '' file; do
    rel="${file#"$root"/}"
    folder="${rel%%/*}"
    [ "$folder" = "$rel" ] && continue  # main.cpp: may use everything
    if [ -z "${allowed[$folder]+set}" ]; then
        report "$rel: folder '$folder' is not in the layer table"
        continue
    fi
    uses="${allowed[$folder]}"
    while IFS= read -r line; do
        number="${line%%:*}"
        header="$(sed -E 's/^[^#]*#[[:space:]]*include[[:space:]]*["<]([^">]*)[">].*/\1/' <<<"${line#*:}")"
        if [[ "$line" == *'<'* ]]; then
            if [ "$folder" != platform ] && [[ "$header" =~ $system_headers ]]; then
                report "$rel:$number: <$header> is an operating-system header; only platform/ may include it"
            fi
            continue
        fi
        [[ "$header" == "$folder/"* ]] && continue
        [ "$uses" = "*" ] && continue
        ok=0
        for use in $uses; do
            if [[ "$use" == */ && "$header" == "$use"* ]] || [ "$header" = "$use" ]; then ok=1; fi
        done
        [ "$ok" = 1 ] || report "$rel:$number: $folder/ may not include \"$header\""
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file")
done < <(find "$root" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)

if [ "$failures" -gt 0 ]; then
    echo "layer check: $failures include(s) point the wrong way" >&2
    exit 1
fi
echo "layer check: every include points down a layer"
