#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# scripts/build.sh KIND [target...] [-jN]: configure once and build (all targets when none
# is named) in build/KIND. Kinds:
#   native  the system g++: portable core, unit tests, benchmarks
#   win32   i686-w64-mingw32: the deliverables, qorvhost, unit and ABI tests (run under Wine)
#   asan    clang with AddressSanitizer + UndefinedBehaviorSanitizer: unit tests and the
#           libFuzzer targets, all over instrumented libraries
#   tsan    clang with ThreadSanitizer: the test programs that start threads
# QORV_BENCH=OFF in the environment leaves the benchmarks out of native and win32;
# QORV_BUILD=<folder> puts the build folders there instead of build/ (one per worker when
# several build at once: two builds in one folder would trip over each other).
set -euo pipefail
# shellcheck source=env.sh
source "$(dirname "$0")/env.sh"
kind=$1; shift
dir="${QORV_BUILD:-$QORV_ROOT/build}/$kind"
args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
compilers=()
case "$kind" in
  native) ;;
  win32) args+=(-DCMAKE_TOOLCHAIN_FILE="$QORV_ROOT/cmake/i686-w64-mingw32.cmake") ;;
  asan) compilers=(CC=clang CXX=clang++)
        args+=(-DQORV_SANITIZE=address -DQORV_FUZZ=ON -DQORV_BENCH=OFF) ;;
  tsan) compilers=(CC=clang CXX=clang++)
        args+=(-DQORV_SANITIZE=thread -DQORV_BENCH=OFF) ;;
  *) echo "build.sh: unknown kind $kind (native, win32, asan, tsan)" >&2; exit 2 ;;
esac
if [ -n "${QORV_BENCH:-}" ] && [[ $kind == native || $kind == win32 ]]; then
  args+=(-DQORV_BENCH="$QORV_BENCH")
fi
if [ ! -f "$dir/build.ninja" ] || [ -n "${QORV_BENCH:-}" ]; then
  env ${compilers[@]+"${compilers[@]}"} cmake -S "$QORV_ROOT" -B "$dir" "${args[@]}" >/dev/null
fi
targets=() opts=()
for a in "$@"; do case "$a" in -*) opts+=("$a") ;; *) targets+=("$a") ;; esac; done
cmake --build "$dir" ${targets[@]+--target "${targets[@]}"} ${opts[@]+"${opts[@]}"}
