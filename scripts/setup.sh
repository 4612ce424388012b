#!/usr/bin/env bash
# Installs and builds everything both builds need, idempotently.
#   - Debian packages (native toolchain, mingw-w64, 32-bit Wine, fonts, Xvfb)
#   - SQLite, PCRE2 and GoogleTest built for i686 into a cached prefix
#   - a generated ja_JP.UTF-8 locale so that Wine runs with code page 932
# Everything built goes to $QORV_CACHE (default ~/.cache/qorv); a second run
# skips what is already there.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/env.sh"

log() { printf '[setup] %s\n' "$*"; }
as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
  libsqlite3-dev libpcre2-dev libgtest-dev libgmock-dev libbenchmark-dev googletest zlib1g-dev
  tcl dpkg-dev locales
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  wine wine32:i386 xvfb xauth imagemagick fonts-ipafont fonts-liberation
  par2
)

missing_packages() {
  local p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || echo "$p"
  done
}

install_packages() {
  local need
  need=$(missing_packages)
  local have_src=1
  ls /etc/apt/sources.list.d/*-src.sources >/dev/null 2>&1 || have_src=0
  if [ -z "$need" ] && [ "$have_src" = 1 ]; then
    log "packages present"
    return
  fi
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386
  fi
  # Source packages come from a deb-src twin of each Debian source list.
  local f
  for f in /etc/apt/sources.list.d/debian*.sources; do
    [ -e "$f" ] || continue
    case "$f" in *-src.sources) continue ;; esac
    local twin="${f%.sources}-src.sources"
    [ -e "$twin" ] || sed 's/^Types: deb$/Types: deb-src/' "$f" | as_root tee "$twin" >/dev/null
  done
  if [ -f /etc/apt/sources.list ] && grep -q '^deb http' /etc/apt/sources.list &&
     ! grep -q '^deb-src' /etc/apt/sources.list; then
    grep '^deb http' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      as_root tee /etc/apt/sources.list.d/qorv-src.list >/dev/null
  fi
  log "installing packages: $(echo $need)"
  as_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
}

fetch_source() { # name version-fallback
  local name=$1 fallback=$2
  mkdir -p "$QORV_CACHE/src"
  if ls -d "$QORV_CACHE/src/$name"-*/ >/dev/null 2>&1; then return; fi
  (cd "$QORV_CACHE/src" && { apt-get source -qq "$name" >/dev/null 2>&1 || apt-get source -qq "$name=$fallback" >/dev/null; })
}

build_sqlite() {
  local prefix=$QORV_DEPS
  [ -f "$prefix/lib/libsqlite3.a" ] && { log "sqlite3 (i686) present"; return; }
  log "building sqlite3 for i686"
  fetch_source sqlite3 3.40.1-2
  local src; src=$(ls -d "$QORV_CACHE"/src/sqlite3-*/ | head -1)
  local b="$QORV_CACHE/build/sqlite3"
  rm -rf "$b"; mkdir -p "$b"
  (cd "$b" && "$src/configure" --disable-tcl --disable-shared >/dev/null && make -s sqlite3.c >/dev/null 2>&1)
  i686-w64-mingw32-gcc-posix -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION \
    -c "$b/sqlite3.c" -o "$b/sqlite3.o"
  mkdir -p "$prefix/lib" "$prefix/include"
  i686-w64-mingw32-ar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$b/sqlite3ext.h" "$prefix/include/" 2>/dev/null || cp "$b/sqlite3.h" "$prefix/include/"
}

build_pcre2() {
  local prefix=$QORV_DEPS
  [ -f "$prefix/lib/libpcre2-8.a" ] && { log "pcre2 (i686) present"; return; }
  log "building pcre2 for i686"
  fetch_source pcre2 10.42-1
  local src; src=$(ls -d "$QORV_CACHE"/src/pcre2-*/ | head -1)
  local b="$QORV_CACHE/build/pcre2"
  rm -rf "$b"
  cmake -S "$src" -B "$b" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$QORV_ROOT/cmake/i686-w64-mingw32.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON -DPCRE2_BUILD_PCRE2_8=ON -DPCRE2_BUILD_PCRE2_16=OFF \
    -DPCRE2_BUILD_PCRE2_32=OFF -DPCRE2_SUPPORT_JIT=ON -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF >/dev/null
  cmake --build "$b" >/dev/null
  cmake --install "$b" >/dev/null
}

build_gtest() {
  local prefix=$QORV_DEPS
  [ -f "$prefix/lib/libgtest.a" ] && { log "googletest (i686) present"; return; }
  log "building googletest for i686"
  local b="$QORV_CACHE/build/googletest"
  rm -rf "$b"
  cmake -S /usr/src/googletest -B "$b" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$QORV_ROOT/cmake/i686-w64-mingw32.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_CXX_STANDARD=20 \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON >/dev/null
  cmake --build "$b" >/dev/null
  cmake --install "$b" >/dev/null
}

make_locale() {
  [ -d "$QORV_LOCPATH/ja_JP.UTF-8" ] && { log "ja_JP.UTF-8 locale present"; return; }
  log "generating ja_JP.UTF-8 locale"
  mkdir -p "$QORV_LOCPATH"
  localedef -i ja_JP -f UTF-8 "$QORV_LOCPATH/ja_JP.UTF-8" 2>/dev/null || test -d "$QORV_LOCPATH/ja_JP.UTF-8"
}

install_packages
mkdir -p "$QORV_CACHE" "$QORV_DEPS"
build_sqlite
build_pcre2
build_gtest
make_locale
log "done"
