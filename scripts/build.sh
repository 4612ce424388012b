#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# scripts/build.sh native|win32 [target...] [-jN]: configure once and build (all targets
# when none is named).
set -euo pipefail
# shellcheck source=env.sh
source "$(dirname "$0")/env.sh"
kind=$1; shift
dir="$QORV_ROOT/build/$kind"
args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "$kind" = win32 ]; then
  args+=(-DCMAKE_TOOLCHAIN_FILE="$QORV_ROOT/cmake/i686-w64-mingw32.cmake")
fi
[ -f "$dir/build.ninja" ] || cmake -S "$QORV_ROOT" -B "$dir" "${args[@]}" >/dev/null
targets=() opts=()
for a in "$@"; do case "$a" in -*) opts+=("$a") ;; *) targets+=("$a") ;; esac; done
cmake --build "$dir" ${targets[@]+--target "${targets[@]}"} ${opts[@]+"${opts[@]}"}
