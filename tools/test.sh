#!/usr/bin/env bash
# Builds the compiler twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs the whole test suite on both; the
# tests that check the run-time library (label sim: its runs in gpsim, its
# generators and assembly) do not check the compiler and are built and run
# in the plain build only. When mingw-w64 is there, the
# Windows console program is cross-built first and the plain build's suite
# also runs it under wine.
# With --ci (what .ci/run uses) warnings are errors in every build, and two
# more checks run: a Release build of the console programs with GCC, whose
# output for the examples must equal the plain build's, and the fuzz
# targets built with clang, replaying their corpus and fuzzing 60 seconds
# each (tests/fuzz/run.sh).
# Every step reports its wall time and the CPU time of its processes (the
# figures of README.md's CI paragraph).
set -euo pipefail
cd "$(dirname "$0")/.."
ci=false
[ "${1:-}" = --ci ] && ci=true
werror=OFF
$ci && werror=ON
jobs=$(nproc)
TIMEFORMAT="== %R s wall, %U s user + %S s system"
step() {  # name, command...
  echo "== step: $1"
  shift
  time "$@"
}
deps=(--windows)
$ci && deps+=(--fuzz)
step "packages" tools/deps.sh "${deps[@]}"
win_exe=""
if command -v x86_64-w64-mingw32-g++ >/dev/null; then
  cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DKZL_WERROR=$werror >/dev/null
  step "Windows cross build" cmake --build build-win -j "$jobs"
  win_exe="$PWD/build-win/KZLW.EXE"
fi
for variant in build build-asan; do
  san=OFF sim=ON win="$win_exe"
  [ "$variant" = build-asan ] && san=ON sim=OFF win=""
  cmake -S . -B "$variant" -G Ninja -DKZL_SANITIZE=$san -DKZL_SIM_TESTS=$sim \
    -DKZL_WIN_EXE="$win" -DKZL_WERROR=$werror >/dev/null
  step "$variant: build" cmake --build "$variant" -j "$jobs"
  (cd "$variant" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
     step "$variant: tests" ctest --output-on-failure -j "$jobs")
done
$ci || exit 0

# Release: the two console programs only (the suite has run on the same sources
# twice); every example must compile to the same output as in the plain
# build.
release() {
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKZL_TESTS=OFF -DKZL_WERROR=ON >/dev/null
  cmake --build build-release -j "$jobs" --target kzlw kzl
  local root=$PWD out
  out=$(mktemp -d)
  for variant in build build-release; do
    mkdir -p "$out/$variant"
    cp examples/*.bas "$out/$variant/"
    for bas in examples/*.bas; do
      (cd "$out/$variant" && "$root/$variant/kzlw" -s "$(basename "$bas")" >/dev/null)
    done
  done
  local status=0
  diff -r "$out/build" "$out/build-release" || status=1
  rm -rf "$out"
  return $status
}
step "Release build and examples" release

step "fuzz targets" tests/fuzz/run.sh 60
