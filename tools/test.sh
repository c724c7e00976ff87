#!/usr/bin/env bash
# Builds the compiler twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs the whole test suite on both; the
# tests that check the run-time library (label sim: its runs in gpsim, its
# generators and assembly) do not check the compiler and are built and run
# in the plain build only. When mingw-w64 is there, the
# Windows console program is cross-built first and the plain build's suite
# also runs it under wine.
# With --ci (what .ci/run uses) warnings are errors in every build, the
# plain build is a Release build (GCC at -O3; the sanitizer build keeps the
# default RelWithDebInfo, so both build types compile and pass the suite)
# whose output for the examples must equal the sanitizer build's, and the
# fuzz targets are built with clang, replay their corpus and fuzz 60 seconds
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
  # the default build type's optimisation; the wine tests need no debug information
  cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DKZL_WERROR=$werror \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" >/dev/null
  step "Windows cross build" cmake --build build-win -j "$jobs"
  win_exe="$PWD/build-win/KZLW.EXE"
fi
for variant in build build-asan; do
  san=OFF sim=ON win="$win_exe" type=""
  $ci && type=Release
  [ "$variant" = build-asan ] && san=ON sim=OFF win="" type=""
  cmake -S . -B "$variant" -G Ninja -DKZL_SANITIZE=$san -DKZL_SIM_TESTS=$sim \
    -DKZL_WIN_EXE="$win" -DKZL_WERROR=$werror ${type:+-DCMAKE_BUILD_TYPE=$type} >/dev/null
  step "$variant: build" cmake --build "$variant" -j "$jobs"
  (cd "$variant" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
     step "$variant: tests" ctest --output-on-failure -j "$jobs")
done
$ci || exit 0

# Every example compiles to the same output in the Release build as in the
# sanitizer build (RelWithDebInfo).
examples() {
  local root=$PWD out status=0
  out=$(mktemp -d)
  for variant in build build-asan; do
    mkdir -p "$out/$variant"
    cp examples/*.bas "$out/$variant/"
    for bas in examples/*.bas; do
      (cd "$out/$variant" && "$root/$variant/kzlw" -s "$(basename "$bas")" >/dev/null)
    done
  done
  diff -r "$out/build" "$out/build-asan" || status=1
  rm -rf "$out"
  return $status
}
step "examples: Release and RelWithDebInfo alike" examples

step "fuzz targets" tests/fuzz/run.sh 60
