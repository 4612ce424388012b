# shellcheck shell=bash source-path=SCRIPTDIR
# Wine for the win32 build; sourced, not run.
#   qorv_wine_env [build dir]     export the environment every Wine process needs
#   qorv_wine_prefix              create the prefix once (code page 932, fonts)
#   qorv_wine_start / _stop       keep one wineserver alive around a CTest run
# The prefix lives in the dependency cache, $QORV_CACHE/wineprefix-<key>, shared by every
# build folder: creating one takes about 10 s, too long to pay for each clean build
# folder. The key names its recipe (qorv_wine_prefix and the Wine version), so a changed
# recipe gets a fresh prefix instead of a stale one. The build folder argument is accepted
# and ignored, so that existing callers keep working.
# shellcheck source=env.sh
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

# The fonts Wine brings are part of the recipe: a prefix made before they were installed
# draws its caption buttons as letters.
qorv_wine_key() {
  { declare -f qorv_wine_prefix; wine --version 2>/dev/null || true; ls /usr/share/wine/fonts 2>/dev/null; } |
    sha256sum | cut -c1-16
}

qorv_wine_env() {
  QORV_WINE_KEY=$(qorv_wine_key)
  export QORV_WINE_KEY WINEPREFIX="$QORV_CACHE/wineprefix-$QORV_WINE_KEY"
  export WINEARCH=win32 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  # Wine takes its ANSI code page (932) and the file name charset from a real, generated
  # UTF-8 Japanese locale; LC_ALL without it breaks Japanese file names.
  export LOCPATH="$QORV_LOCPATH"
  unset LC_ALL LC_CTYPE
  export LANG=ja_JP.UTF-8
}

# The stamp holds the key and is written last: a prefix whose creation was cut short has
# none and is made again. The lock lets two first users wait for one creation.
qorv_wine_prefix() {
  [ "$(cat "$WINEPREFIX/.qorv-ready" 2>/dev/null)" = "$QORV_WINE_KEY" ] && return 0
  if [ ! -f "$LOCPATH/ja_JP.UTF-8/LC_CTYPE" ]; then
    # A prefix made under another locale would be kept with the wrong code page.
    echo "[wine] no generated ja_JP.UTF-8 locale in $LOCPATH; run scripts/setup.sh" >&2
    return 1
  fi
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    [ "$(cat "$WINEPREFIX/.qorv-ready" 2>/dev/null)" = "$QORV_WINE_KEY" ] && exit 0
    echo "[wine] creating prefix $WINEPREFIX"
    local log="$WINEPREFIX.log"
    wineserver -k >/dev/null 2>&1 || true  # a server left by a creation that was cut short
    rm -rf "$WINEPREFIX"
    wineboot -i >"$log" 2>&1 || true  # its status says nothing; the registry files do
    wineserver -w
    if [ ! -f "$WINEPREFIX/system.reg" ] || [ ! -f "$WINEPREFIX/user.reg" ]; then
      echo "[wine] wineboot did not create $WINEPREFIX:" >&2
      cat "$log" >&2
      exit 1
    fi
    # Debian's Wine does not load its own fonts from its data folder.
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    local reg="$WINEPREFIX/qorv.reg"
    # regedit reads Japanese names only from UTF-16LE with a BOM.
    {
      printf 'Windows Registry Editor Version 5.00\r\n\r\n'
      printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
      printf '"ＭＳ Ｐゴシック"="IPAPGothic"\r\n"ＭＳ ゴシック"="IPAGothic"\r\n'
      printf '"MS PGothic"="IPAPGothic"\r\n"MS Gothic"="IPAGothic"\r\n"MS UI Gothic"="IPAPGothic"\r\n\r\n'
      printf '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\r\n"Desktop"="Default"\r\n\r\n'
      printf '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\r\n"Default"="800x600"\r\n\r\n'
      printf '[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"FontSmoothing"="0"\r\n"LogPixels"=dword:00000060\r\n\r\n'
    } | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } > "$reg"
    if ! wine regedit /S "$reg" >>"$log" 2>&1; then
      echo "[wine] regedit failed on $reg:" >&2
      cat "$log" >&2
      exit 1
    fi
    wineserver -w
    printf '%s\n' "$QORV_WINE_KEY" > "$WINEPREFIX/.qorv-ready"
    rm -f "$log"
  ) 9>"$WINEPREFIX.lock"
}

# Windows need a display: without one, a virtual X server (Xvfb) of the size of the
# prefix's Wine desktop, at 96 dpi, with only the IPA and Liberation fonts, so that two
# runs draw the same pictures.
qorv_xvfb_start() {
  [ -n "${DISPLAY:-}" ] && return 0
  local n=90
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  local fonts="$QORV_CACHE/fonts.conf"
  printf '<?xml version="1.0"?>\n<fontconfig>\n<dir>/usr/share/fonts/opentype/ipafont-gothic</dir>\n<dir>/usr/share/fonts/truetype/liberation</dir>\n<cachedir>%s/fontconfig</cachedir>\n</fontconfig>\n' \
    "$QORV_CACHE" > "$fonts"
  export FONTCONFIG_FILE="$fonts"
  Xvfb ":$n" -screen 0 800x600x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
  QORV_XVFB_PID=$!
  local i
  for i in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  export DISPLAY=":$n" QORV_XVFB_PID
}

# The first Wine process starts wineserver and helpers that inherit the caller's output
# pipes; starting them before CTest keeps each test well under a second.
qorv_wine_start() {
  qorv_xvfb_start
  wineserver -p 2>/dev/null || true  # already running is fine
  wine cmd /c exit >/dev/null 2>&1 || true
}
qorv_wine_stop() {
  wineserver -k 2>/dev/null || true
  if [ -n "${QORV_XVFB_PID:-}" ]; then kill "$QORV_XVFB_PID" 2>/dev/null || true; fi
}
