#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in the normal
# build (warnings as errors) and once under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

# The cheap checks first: include layering and formatting.
python3 scripts/check-layers.py
bash scripts/format-check.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600

# -O1 with asserts on: quicker to build, and the sanitizers see more.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DBLOOM_SANITIZE=ON -DBLOOM_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
# The sweeps and the package check prove content and packaging, which the
# normal run has done; under the sanitizers they would only take time. The
# real-window tests also stay in the normal run: X11's client libraries keep
# allocations the leak checker reports as leaks. Of the recorded level routes
# the sanitizers replay each level's solution; the clumsier and careless routes
# play the same code again.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 1200 -LE "sweep|package|window" \
  -E 'levels\.Level[0-9]+\.(clumsy|careless|no_input)$'
