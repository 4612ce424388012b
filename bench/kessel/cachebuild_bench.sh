#!/usr/bin/env bash
# The folder cache build against Debian's rhash on the same generated trees, hot page
# cache, in one run: bytes/s on 8 MiB files and files/s on 4 KiB files, natively and (when
# built) the win32 build under Wine; then the folder-cache search.
#   scripts/build.sh native cachebuild_bench [&& scripts/build.sh win32 cachebuild_bench]
#   bench/kessel/cachebuild_bench.sh [work folder, default /tmp/cachebuild-bench]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${QORV_BUILD:-$root/build}
native=$build/native/bench/kessel/cachebuild_bench
win32=$build/win32/bench/kessel/cachebuild_bench.exe
work=${1:-/tmp/cachebuild-bench}
command -v rhash >/dev/null || { echo "rhash is missing (apt-get install rhash)" >&2; exit 1; }

[ -d "$work/big" ] || "$native" generate big "$work/big"
[ -d "$work/small" ] || "$native" generate small "$work/small"

# rhash reads and checksums every file and writes nothing; best of three, after a warm-up.
rhash_seconds() {
  rhash --crc32 -r "$1" >/dev/null
  local best=
  for _ in 1 2 3; do
    local s e t
    s=$(date +%s.%N); rhash --crc32 -r "$1" >/dev/null; e=$(date +%s.%N)
    t=$(echo "$e - $s" | bc -l)
    if [ -z "$best" ] || (( $(echo "$t < $best" | bc -l) )); then best=$t; fi
  done
  echo "$best"
}

ratio() {  # tree kind, build line (seconds in field 4), rhash seconds
  local ours
  ours=$(cut -f4 <<<"$2" | cut -d' ' -f1)
  printf '%s\t%s\n' "$1" "$2"
  printf '%s\trhash %.3f s\tbuild/rhash speed %.2fx\n' "$1" "$3" "$(echo "$3 / $ours" | bc -l)"
}

for kind in big small; do
  r=$(rhash_seconds "$work/$kind")
  ratio "$kind native" "$("$native" build "$work/$kind" 5 3)" "$r"
  if [ -x "$win32" ] && command -v wine >/dev/null; then
    # shellcheck source=../../scripts/wine.sh
    source "$root/scripts/wine.sh"
    qorv_wine_env; qorv_wine_prefix >/dev/null
    ratio "$kind win32" "$(wine "$win32" build "Z:${work//\//\\}\\$kind" 5 3 | tr -d '\r')" "$r"
  fi
done
"$native" search 10000 200000
