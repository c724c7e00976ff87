#!/usr/bin/env bash
# Builds the compiler twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs the whole test suite on both; the
# tests that run the library in gpsim (label sim) check the library, not the
# compiler, and run in the plain build only. When mingw-w64 is there, the
# Windows console program is cross-built first and the plain build's suite
# also runs it under wine.
# With --ci (what .ci/run uses) warnings are errors in every build, the
# plain build is a Release build (GCC at its highest optimisation, so the
# suite's golden files pin the Release output), the examples must compile to
# the same output in the Release and the sanitizer build, and the fuzz
# targets are built with clang, replay their corpus and fuzz 60 seconds each
# (tests/fuzz/run.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
ci=false
[ "${1:-}" = --ci ] && ci=true
werror=OFF
$ci && werror=ON
if $ci; then tools/deps.sh --windows --fuzz; else tools/deps.sh --windows; fi
jobs=$(nproc)
win_exe=""
if command -v x86_64-w64-mingw32-g++ >/dev/null; then
  cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DKZL_WERROR=$werror >/dev/null
  cmake --build build-win -j "$jobs"
  win_exe="$PWD/build-win/KZLW.EXE"
fi
plain_type=RelWithDebInfo
$ci && plain_type=Release
for variant in build build-asan; do
  san=OFF sim=ON type=$plain_type win="$win_exe"
  [ "$variant" = build-asan ] && san=ON sim=OFF type=RelWithDebInfo win=""
  cmake -S . -B "$variant" -G Ninja -DCMAKE_BUILD_TYPE=$type -DKZL_SANITIZE=$san -DKZL_SIM_TESTS=$sim \
    -DKZL_WIN_EXE="$win" -DKZL_WERROR=$werror >/dev/null
  cmake --build "$variant" -j "$jobs"
  (cd "$variant" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest --output-on-failure -j "$jobs")
done
$ci || exit 0

# Every example compiles to the same output in the Release build and in the
# sanitizer build (another optimisation level).
root=$PWD
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for variant in build build-asan; do
  mkdir -p "$out/$variant"
  cp examples/*.bas "$out/$variant/"
  for bas in examples/*.bas; do
    (cd "$out/$variant" && "$root/$variant/kzlw" -s "$(basename "$bas")" >/dev/null)
  done
done
diff -r "$out/build" "$out/build-asan"

tests/fuzz/run.sh 60
