#!/usr/bin/env bash
# Builds the compiler twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs the whole test suite on both.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
jobs=$(nproc)
for variant in build build-asan; do
  san=OFF
  [ "$variant" = build-asan ] && san=ON
  cmake -S . -B "$variant" -G Ninja -DKZL_SANITIZE=$san >/dev/null
  cmake --build "$variant" -j "$jobs"
  (cd "$variant" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest --output-on-failure -j "$jobs")
done
