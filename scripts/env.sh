# shellcheck shell=bash
# Shared settings of the project's scripts; sourced, not run.
QORV_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QORV_CACHE=${QORV_CACHE:-$HOME/.cache/qorv}
QORV_DEPS=$QORV_CACHE/i686            # SQLite, PCRE2, GoogleTest built for i686
QORV_LOCPATH=$QORV_CACHE/locale        # generated ja_JP.UTF-8 for Wine's code page 932
export QORV_ROOT QORV_CACHE QORV_DEPS QORV_LOCPATH
