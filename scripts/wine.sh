# Wine for the win32 build; sourced, not run.
#   qorv_wine_env <build dir>     export the environment every Wine process needs
#   qorv_wine_prefix              create the prefix once (code page 932, fonts)
#   qorv_wine_start / _stop       keep one wineserver alive around a CTest run
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

qorv_wine_env() {
  export WINEPREFIX="$1/wineprefix" WINEARCH=win32 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  # Wine takes its ANSI code page (932) and the file name charset from a real, generated
  # UTF-8 Japanese locale; LC_ALL without it breaks Japanese file names.
  export LOCPATH="$QORV_LOCPATH"
  unset LC_ALL LC_CTYPE
  export LANG=ja_JP.UTF-8
}

qorv_wine_prefix() {
  [ -f "$WINEPREFIX/.qorv-ready" ] && return 0
  echo "[wine] creating prefix $WINEPREFIX"
  rm -rf "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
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
  wine regedit /S "$reg" >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.qorv-ready"
}

# The first Wine process starts wineserver and helpers that inherit the caller's output
# pipes; starting them before CTest keeps each test well under a second.
qorv_wine_start() {
  wineserver -p 2>/dev/null || true  # already running is fine
  wine cmd /c exit >/dev/null 2>&1 || true
}
qorv_wine_stop() { wineserver -k 2>/dev/null || true; }
