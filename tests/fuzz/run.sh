#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer, warnings as errors), replays the checked-in
# corpus, then fuzzes both targets side by side.
#   tests/fuzz/run.sh [SECONDS [BUILD_DIR]]     default 60 seconds, build-fuzz
# SECONDS 0 builds and replays only.
# New inputs go to BUILD_DIR/corpus/<target>, never into the checked-in
# corpus. A finding (crash, leak, timeout, out of memory) fails the script;
# the input is kept in BUILD_DIR/findings/ and shown in hex in the log.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
build=${2:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DKZL_FUZZ=ON -DKZL_WERROR=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_compile fuzz_cod fuzz_dict
mkdir -p "$build/findings" "$build/corpus/compile" "$build/corpus/cod"
# -close_fd_mask=1: the passes' own messages on standard output are dropped;
# sanitizer reports go to standard error.
common=(-timeout=10 -rss_limit_mb=2048 -close_fd_mask=1 -print_final_stats=1
        "-artifact_prefix=$build/findings/")
run() {  # target, extra options...
  local target=$1
  shift
  local len=4096                  # program texts
  [ "$target" = cod ] && len=65536  # a .COD holds 512-byte blocks; the seed has 26
  "$build/tests/fuzz/fuzz_$target" "${common[@]}" "-max_len=$len" "$@" "$build/corpus/$target" \
    "tests/fuzz/corpus/$target"
}
status=0
for target in compile cod; do
  dict=()
  [ "$target" = compile ] && dict=("-dict=$build/tests/fuzz/compile.dict")
  run "$target" "${dict[@]}" -runs=0 || status=1        # replay
done
if [ "$status" = 0 ] && [ "$seconds" -gt 0 ]; then
  run compile "-dict=$build/tests/fuzz/compile.dict" "-max_total_time=$seconds" \
    >"$build/fuzz_compile.log" 2>&1 &
  pid_compile=$!
  run cod "-max_total_time=$seconds" >"$build/fuzz_cod.log" 2>&1 &
  pid_cod=$!
  wait "$pid_compile" || status=1
  wait "$pid_cod" || status=1
  for target in compile cod; do
    echo "== fuzz_$target"
    grep -E "^(stat::|#[0-9]+ +DONE)" "$build/fuzz_$target.log" || true
  done
  # the report of a finding
  [ "$status" = 0 ] || tail -n 60 "$build/fuzz_compile.log" "$build/fuzz_cod.log"
fi
for f in "$build"/findings/*; do
  [ -f "$f" ] || continue
  status=1
  echo "== finding $f"
  head -c 4096 "$f" | od -A x -t x1z
done
exit "$status"
