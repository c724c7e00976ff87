#!/usr/bin/env bash
# Installs what building and testing need on a Debian machine, when missing.
# With --windows also the Windows cross build (mingw-w64) and wine, which runs
# its tests; they may fail to install: the build then leaves them out and the
# wine tests say they were skipped. With --fuzz also clang, for the fuzz
# targets.
set -euo pipefail
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
install_missing() {
  local need=()
  for pkg in "$@"; do
    dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
  done
  [ ${#need[@]} -eq 0 ] && return 0
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${need[@]}"
}
install_missing cmake g++ make ninja-build bison libgtest-dev gputils gpsim python3
for opt in "$@"; do
  case "$opt" in
    --windows)
      install_missing mingw-w64 || echo "deps.sh: mingw-w64 could not be installed; no Windows build" >&2
      install_missing wine64 wine || echo "deps.sh: wine could not be installed; the Windows tests will be skipped" >&2
      ;;
    --fuzz) install_missing clang ;;  # with libFuzzer and the sanitizers' run-time
  esac
done
