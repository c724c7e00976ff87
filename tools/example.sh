#!/usr/bin/env bash
# Builds the compiler and compiles examples/blink.bas for the default chip.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)"
mkdir -p out
cd out
# -lKZLPIC14 names the run-time library on the command line: the chip file's
# own LIBRARY statement is currently undone when its INCLUDE ends.
PATH="$PWD/../build:$PATH" ../build/kzlw -lKZLPIC14 ../examples/blink.bas
ls -l blink.*
