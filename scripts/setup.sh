#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# Installs and builds everything both builds need, idempotently.
#   - Debian packages (native toolchain, mingw-w64, 32-bit Wine, fonts, Xvfb)
#   - SQLite, PCRE2 and GoogleTest built for i686 into a cached prefix
#   - a generated ja_JP.UTF-8 locale so that Wine runs with code page 932
#   - the Wine prefix (see wine.sh)
# Everything built goes to $QORV_CACHE (default ~/.cache/qorv). Each cached piece has a
# stamp in $QORV_CACHE/stamps, written last and keyed by the piece's recipe (the shell
# function that makes it, the tools and versions it uses), so a piece whose build was cut
# short or whose recipe changed is built again, and a second run builds nothing.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=env.sh
source "$here/env.sh"
# shellcheck source=wine.sh
source "$here/wine.sh"

QORV_STAMPS=$QORV_CACHE/stamps
QORV_LOGS=$QORV_CACHE/log
toolchain=$QORV_ROOT/cmake/i686-w64-mingw32.cmake

log() { printf '[setup] %s\n' "$*"; }
warn() { printf '[setup] %s\n' "$*" >&2; }
as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

# run_logged <log> <command...>: quiet on success; on failure the command's whole output
# goes to stderr, since a build error is useless hidden in a log nobody opens.
run_logged() {
  local logf=$1; shift
  local rc=0
  "$@" >"$logf" 2>&1 || rc=$?
  if [ "$rc" != 0 ]; then
    warn "failed (status $rc): $*"
    sed 's/^/    /' "$logf" >&2
    warn "(log: $logf)"
  fi
  return "$rc"
}

# --- Debian packages ------------------------------------------------------------------

clang_rt_package() {
  # The sanitizer runtime of the fuzz build must match the installed clang; 14 is what
  # Debian 12 ships and stays the fallback when clang cannot tell yet.
  local major=
  major=$(clang --version 2>/dev/null | sed -n '1s/.*clang version \([0-9][0-9]*\).*/\1/p') || true
  if [ -z "$major" ]; then
    major=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p') || true
    major=${major%%$'\n'*}
  fi
  echo "libclang-rt-${major:-14}-dev"
}

package_list() {
  printf '%s\n' \
    cmake ninja-build g++ clang "$(clang_rt_package)" pkg-config \
    libsqlite3-dev libpcre2-dev libgtest-dev libgmock-dev libbenchmark-dev googletest zlib1g-dev \
    tcl dpkg-dev locales \
    g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686 \
    wine wine32:i386 fonts-wine xvfb xauth imagemagick fonts-ipafont fonts-liberation \
    par2 python3 rhash
}

missing_packages() {
  local p
  for p in $(package_list); do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || echo "$p"
  done
}

# Source packages are fetched only to build SQLite and PCRE2 for i686.
source_packages_available() {
  local found
  found=$(apt-cache showsrc --only-source sqlite3 pcre2 2>/dev/null | sed -n 's/^Package: //p') || true
  grep -qx sqlite3 <<<"$found" && grep -qx pcre2 <<<"$found"
}

# "<uri> <suite>" of every repository that already has a deb-src entry, in any format.
source_repositories() {
  # shellcheck disable=SC2016  # apt's own placeholders
  apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Sources' 2>/dev/null |
    sed 's#/ # #' | sort -u || true
}

# Adds a deb-src twin for every deb entry whose repository has none: deb822 stanzas go to
# a "<name>-src.sources" beside their file, one-line entries to qorv-src.list. Prints the
# files it wrote.
add_source_twins() {
  local have f twin stanzas lines
  have=$(source_repositories)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    stanzas=$(awk -v have="$have" '
      BEGIN { n = split(have, h, "\n"); for (i = 1; i <= n; i++) covered[h[i]] = 1 }
      # The twin lists only the suites that lack sources, so apt sees no entry twice.
      function flush(   i, j, nu, ns, u, s, missing) {
        if (text != "" && types ~ /(^| )deb( |$)/ && types !~ /deb-src/ && enabled != "no") {
          nu = split(uris, u, " "); ns = split(suites, s, " ")
          for (i = 1; i <= nu; i++) sub(/\/$/, "", u[i])
          for (j = 1; j <= ns; j++)
            for (i = 1; i <= nu; i++)
              if (!((u[i] " " s[j]) in covered)) { missing = missing " " s[j]; break }
          if (missing) {
            sub(/\001/, "Suites:" missing, text)
            printf "%s%s", (printed++ ? "\n" : ""), text
          }
        }
        text = ""; types = ""; uris = ""; suites = ""; enabled = ""
      }
      /^[ \t]*$/ { flush(); next }
      {
        line = $0
        if (tolower($1) == "types:") { $1 = ""; types = $0; line = "Types: deb-src" }
        else if (tolower($1) == "uris:") { $1 = ""; uris = $0 }
        else if (tolower($1) == "suites:") { $1 = ""; suites = $0; line = "\001" }
        else if (tolower($1) == "enabled:") { enabled = tolower($2) }
        text = text line "\n"
      }
      END { flush() }' "$f")
    [ -n "$stanzas" ] || continue
    twin=${f%.sources}-src.sources
    { [ -s "$twin" ] && echo; printf '%s\n' "$stanzas"; } | as_root tee -a "$twin" >/dev/null
    echo "$twin"
  done
  lines=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | awk -v have="$have" '
    BEGIN { n = split(have, h, "\n"); for (i = 1; i <= n; i++) covered[h[i]] = 1 }
    $1 == "deb" {
      i = 2; opts = ""
      if ($2 ~ /^\[/) { while (i <= NF && $i !~ /\]$/) opts = opts $(i++) " "; opts = opts $(i++) " " }
      uri = $i; suite = $(i + 1); sub(/\/$/, "", uri)
      if (uri ~ /^cdrom:/ || (uri " " suite) in covered || seen[uri " " suite]++) next
      rest = ""; for (j = i; j <= NF; j++) rest = rest " " $j
      print "deb-src " opts substr(rest, 2)
    }') || true
  if [ -n "$lines" ]; then
    printf '%s\n' "$lines" | as_root tee -a /etc/apt/sources.list.d/qorv-src.list >/dev/null
    echo /etc/apt/sources.list.d/qorv-src.list
  fi
}

apt_update() {
  log "apt-get update"
  # A twin of a repository without source packages makes apt-get update fail on that one
  # index while the others are fine; what is really missing shows up below.
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq >"$QORV_LOGS/apt-update.log" 2>&1 9>&- ||
    { warn "apt-get update reported errors:"; cat "$QORV_LOGS/apt-update.log" >&2; }
}

install_packages() {
  local need want_src=0
  need=$(missing_packages)
  # Source packages matter only while an i686 library still has to be built from them.
  if { { ! sqlite_ready && ! source_ready sqlite3 "$sqlite_fallback"; } ||
       { ! pcre2_ready && ! source_ready pcre2 "$pcre2_fallback"; }; } &&
     ! source_packages_available; then
    want_src=1
  fi
  if [ -z "$need" ] && [ "$want_src" = 0 ]; then
    log "packages present"
    return
  fi
  if [ -n "$need" ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    log "adding the i386 architecture for 32-bit Wine"
    as_root dpkg --add-architecture i386
  fi
  if [ "$want_src" = 1 ]; then
    local added
    added=$(add_source_twins)
    [ -z "$added" ] || log "added deb-src entries: ${added//$'\n'/ }"
  fi
  apt_update
  need=$(missing_packages)  # after the update, clang's version names its runtime package
  if [ -n "$need" ]; then
    log "installing packages: ${need//$'\n'/ }"
    # shellcheck disable=SC2046  # one package name per word
    run_logged "$QORV_LOGS/apt-install.log" \
      as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $(package_list) 9>&-
  fi
  if [ "$want_src" = 1 ] && ! source_packages_available; then
    warn "no source packages for sqlite3 and pcre2 after apt-get update; add deb-src entries by hand"
  fi
}

# --- stamps -------------------------------------------------------------------------

recipe_key() { printf '%s\n' "$@" | sha256sum | cut -d' ' -f1; }

mingw_version() { i686-w64-mingw32-gcc-posix --version 2>/dev/null | sed -n 1p || true; }
package_version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || true; }

# A stamp is "key <key>" followed by "<size> <path>" of every file the piece put under its
# root; the piece counts as present only when the key matches and every file is there
# with its size, which also catches a file cut short after the stamp was written.
stamp_valid() { # name key root
  local stamp=$QORV_STAMPS/$1
  [ -f "$stamp" ] && [ "$(sed -n 1p "$stamp")" = "key $2" ] || return 1
  cmp -s <(sed 1d "$stamp") \
         <(cd "$3" 2>/dev/null && sed 1d "$stamp" | cut -d' ' -f2- | xargs -r -d '\n' stat -c '%s %n' -- 2>/dev/null)
}

# publish <name> <stage> <root> <key>: moves a finished build from its staging folder
# into the shared root, then writes the stamp. Files equal to those present stay
# untouched, so builds that link them are not redone; changed files are replaced by
# rename, so a build reading the root meanwhile sees the old file or the new one, never
# half of one. Files the previous recipe installed and this one does not are removed.
publish() {
  local name=$1 stage=$2 root=$3 key=$4
  local stamp=$QORV_STAMPS/$name rel
  mkdir -p "$QORV_STAMPS" "$root"
  local files; files=$(cd "$stage" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)
  [ -n "$files" ] || { warn "nothing to publish for $name in $stage"; return 1; }
  if [ -f "$stamp" ]; then
    LC_ALL=C comm -23 <(sed 1d "$stamp" | cut -d' ' -f2- | LC_ALL=C sort) <(printf '%s\n' "$files") |
      while IFS= read -r rel; do rm -f "$root/$rel"; done
    rm -f "$stamp"
  fi
  while IFS= read -r rel; do
    if [ -L "$stage/$rel" ] || [ -L "$root/$rel" ] || ! cmp -s "$stage/$rel" "$root/$rel"; then
      case "$rel" in */*) mkdir -p "$root/${rel%/*}" ;; esac
      cp -P "$stage/$rel" "$root/$rel.qorv-new"
      mv -f "$root/$rel.qorv-new" "$root/$rel"
    fi
  done <<<"$files"
  { echo "key $key"; (cd "$root" && xargs -d '\n' stat -c '%s %n' --) <<<"$files"; } > "$stamp.new"
  mv -f "$stamp.new" "$stamp"
}

# The newest version first; the version known to be in the archive when a security
# update's files have gone missing from it.
sqlite_fallback=3.40.1-2
pcre2_fallback=10.42-1

source_key() { recipe_key "$(declare -f fetch_source)" "$1" "$2"; }
source_ready() { # name fallback; sets $fetched to the unpacked tree
  local stamp=$QORV_STAMPS/src-$1 tree
  [ -f "$stamp" ] && [ "$(sed -n 1p "$stamp")" = "key $(source_key "$1" "$2")" ] || return 1
  tree=$(sed -n 's/^tree //p' "$stamp")
  fetched=$QORV_CACHE/src/$1/$tree
  [ -n "$tree" ] && [ -d "$fetched" ]
}

# fetch_source <name> <fallback version>: unpacks a Debian source package under
# $QORV_CACHE/src/<name> once and sets $fetched to its tree.
fetch_source() {
  local name=$1 fallback=$2
  source_ready "$name" "$fallback" && return
  local dir=$QORV_CACHE/src/$name stamp=$QORV_STAMPS/src-$name
  rm -f "$stamp"
  # Whatever is there is a download or unpacking cut short (or the older layout, which
  # kept every package directly in src/).
  rm -rf "$dir" "$QORV_CACHE/src/$name"-* "$QORV_CACHE/src/$name"_*
  mkdir -p "$dir" "$QORV_STAMPS"
  local version=$name
  if ! env -C "$dir" apt-get source -qq "$name" >"$dir.log" 2>&1; then
    warn "apt-get source $name failed; trying $name=$fallback. Its output:"
    sed 's/^/    /' "$dir.log" >&2
    rm -rf "$dir"; mkdir -p "$dir"
    version=$name=$fallback
    run_logged "$dir.log" env -C "$dir" apt-get source -qq "$version"
  fi
  local tree; tree=$(cd "$dir" && find . -mindepth 1 -maxdepth 1 -type d -printf '%P\n')
  if [ -z "$tree" ] || [ "$(wc -l <<<"$tree")" != 1 ]; then
    warn "apt-get source $version left no single source tree in $dir"
    return 1
  fi
  printf 'key %s\ntree %s\n' "$(source_key "$name" "$fallback")" "$tree" > "$stamp.new"
  mv -f "$stamp.new" "$stamp"
  rm -f "$dir.log"
  fetched=$dir/$tree
}

# --- i686 libraries -------------------------------------------------------------------

sqlite_key() {
  recipe_key "$(declare -f build_sqlite publish)" "$sqlite_fallback" "$(mingw_version)" "$QORV_DEPS"
}
sqlite_ready() { stamp_valid sqlite3 "$(sqlite_key)" "$QORV_DEPS"; }

build_sqlite() {
  sqlite_ready && { log "sqlite3 (i686) present"; return; }
  log "building sqlite3 for i686"
  fetch_source sqlite3 "$sqlite_fallback"
  local src=$fetched b=$QORV_CACHE/build/sqlite3
  rm -rf "$b"; mkdir -p "$b/obj" "$b/stage/lib" "$b/stage/include"
  # The Debian tree is the full source, not the amalgamation: configure natively and let
  # it generate sqlite3.c (needs tclsh), then cross-compile that one file.
  run_logged "$b/configure.log" env -C "$b/obj" "$src/configure" --disable-tcl --disable-shared
  run_logged "$b/make.log" make -C "$b/obj" sqlite3.c
  run_logged "$b/compile.log" i686-w64-mingw32-gcc-posix -O2 -DSQLITE_THREADSAFE=1 \
    -DSQLITE_OMIT_LOAD_EXTENSION -c "$b/obj/sqlite3.c" -o "$b/obj/sqlite3.o"
  run_logged "$b/ar.log" i686-w64-mingw32-ar rcs "$b/stage/lib/libsqlite3.a" "$b/obj/sqlite3.o"
  cp "$b/obj/sqlite3.h" "$b/stage/include/"
  if [ -f "$b/obj/sqlite3ext.h" ]; then cp "$b/obj/sqlite3ext.h" "$b/stage/include/"; fi
  publish sqlite3 "$b/stage" "$QORV_DEPS" "$(sqlite_key)"
}

pcre2_key() {
  recipe_key "$(declare -f build_pcre2 publish)" "$pcre2_fallback" "$(cat "$toolchain")" "$(mingw_version)" \
    "$(cmake --version 2>/dev/null | sed -n 1p || true)" "$QORV_DEPS"
}
pcre2_ready() { stamp_valid pcre2 "$(pcre2_key)" "$QORV_DEPS"; }

build_pcre2() {
  pcre2_ready && { log "pcre2 (i686) present"; return; }
  log "building pcre2 for i686"
  fetch_source pcre2 "$pcre2_fallback"
  local src=$fetched b=$QORV_CACHE/build/pcre2
  rm -rf "$b"; mkdir -p "$b"
  run_logged "$b/configure.log" cmake -S "$src" -B "$b/obj" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$QORV_DEPS" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON -DPCRE2_BUILD_PCRE2_8=ON -DPCRE2_BUILD_PCRE2_16=OFF \
    -DPCRE2_BUILD_PCRE2_32=OFF -DPCRE2_SUPPORT_JIT=ON -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF
  run_logged "$b/build.log" cmake --build "$b/obj"
  run_logged "$b/install.log" env DESTDIR="$b/stage" cmake --install "$b/obj"
  publish pcre2 "$b/stage$QORV_DEPS" "$QORV_DEPS" "$(pcre2_key)"
}

gtest_key() {
  recipe_key "$(declare -f build_gtest publish)" "$(cat "$toolchain")" "$(mingw_version)" \
    "$(cmake --version 2>/dev/null | sed -n 1p || true)" "$(package_version googletest)" "$QORV_DEPS"
}

build_gtest() {
  stamp_valid googletest "$(gtest_key)" "$QORV_DEPS" && { log "googletest (i686) present"; return; }
  log "building googletest for i686"
  local b=$QORV_CACHE/build/googletest
  rm -rf "$b"; mkdir -p "$b"
  run_logged "$b/configure.log" cmake -S /usr/src/googletest -B "$b/obj" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$QORV_DEPS" \
    -DCMAKE_CXX_STANDARD=20 -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON
  run_logged "$b/build.log" cmake --build "$b/obj"
  run_logged "$b/install.log" env DESTDIR="$b/stage" cmake --install "$b/obj"
  publish googletest "$b/stage$QORV_DEPS" "$QORV_DEPS" "$(gtest_key)"
}

# --- locale and Wine prefix -----------------------------------------------------------

locale_key() {
  recipe_key "$(declare -f make_locale publish)" "$(package_version libc-bin)" "$(package_version locales)"
}

make_locale() {
  stamp_valid locale "$(locale_key)" "$QORV_LOCPATH" && { log "ja_JP.UTF-8 locale present"; return; }
  log "generating ja_JP.UTF-8 locale"
  local b=$QORV_CACHE/build/locale
  rm -rf "$b"; mkdir -p "$b/stage"
  # localedef exits with 1 for mere warnings about the locale source; the generated
  # LC_CTYPE tells whether it worked.
  localedef -i ja_JP -f UTF-8 "$b/stage/ja_JP.UTF-8" >"$b/localedef.log" 2>&1 || true
  if [ ! -f "$b/stage/ja_JP.UTF-8/LC_CTYPE" ]; then
    warn "localedef did not generate ja_JP.UTF-8:"
    cat "$b/localedef.log" >&2
    return 1
  fi
  publish locale "$b/stage" "$QORV_LOCPATH" "$(locale_key)"
}

make_wine_prefix() {
  qorv_wine_env
  if [ "$(cat "$WINEPREFIX/.qorv-ready" 2>/dev/null)" = "$QORV_WINE_KEY" ]; then
    log "Wine prefix present"
  else
    qorv_wine_prefix
  fi
  remove_stale_wine_prefixes
}

# A prefix of an earlier recipe takes some 600 MB. It goes once no wineserver runs for it:
# a checkout with older scripts may still be using it.
remove_stale_wine_prefixes() {
  local p server
  for p in "$QORV_CACHE"/wineprefix-*/; do
    p=${p%/}
    if [ ! -d "$p" ] || [ "$p" = "$WINEPREFIX" ]; then continue; fi
    # wineserver's socket lives under a name made of the prefix's device and inode.
    server=/tmp/.wine-$(id -u)/server-$(stat -c '%d %i' "$p" | { read -r d i; printf '%x-%x' "$d" "$i"; })
    [ ! -e "$server/socket" ] || continue
    log "removing the Wine prefix of an earlier recipe: $p"
    rm -rf "$p" "$p.lock" "$p.log"
  done
}

mkdir -p "$QORV_CACHE" "$QORV_DEPS" "$QORV_STAMPS" "$QORV_LOGS"
# Two set-ups on one cache (./test and ./run side by side) take turns.
exec 9>"$QORV_CACHE/setup.lock"
flock 9
install_packages
build_sqlite
build_pcre2
build_gtest
make_locale
(make_wine_prefix)
log "done"
