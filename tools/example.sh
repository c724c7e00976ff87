#!/usr/bin/env bash
# Builds the compiler and compiles examples/blink.bas for the default chip.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)"
mkdir -p out
cd out
../build/kzlw ../examples/blink.bas
ls -l blink.*
