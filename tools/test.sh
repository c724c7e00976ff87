#!/usr/bin/env bash
# Builds the compiler twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs the whole test suite on both. When
# mingw-w64 is there, the Windows console program is cross-built first and
# the plain build's suite also runs it under wine.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh --windows
jobs=$(nproc)
win_exe=""
if command -v x86_64-w64-mingw32-g++ >/dev/null; then
  cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake >/dev/null
  cmake --build build-win -j "$jobs"
  win_exe="$PWD/build-win/KZLW.EXE"
fi
for variant in build build-asan; do
  san=OFF
  win=""
  [ "$variant" = build-asan ] && san=ON
  [ "$variant" = build ] && win="$win_exe"
  cmake -S . -B "$variant" -G Ninja -DKZL_SANITIZE=$san -DKZL_WIN_EXE="$win" >/dev/null
  cmake --build "$variant" -j "$jobs"
  skip=()
  [ "$variant" = build-asan ] && skip=(-LE sim)
  (cd "$variant" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest --output-on-failure -j "$jobs" "${skip[@]}")
done
