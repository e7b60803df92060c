#!/usr/bin/env bash
# Builds the whole program and every test suite with AddressSanitizer and
# UndefinedBehaviorSanitizer (gcc) in build-asan and runs all tests; any
# sanitizer report, leaks included, fails its test and so the run.
# Qt's own inline checks are on (a Debug build), as are libstdc++'s.
# Environment: KORLANE_ASAN_BUILD_DIR (default build-asan), KORLANE_JOBS
# (build and test jobs, default 2).
set -euo pipefail
cd "$(dirname "$0")/.."

BuildDir=${KORLANE_ASAN_BUILD_DIR:-build-asan}
Jobs=${KORLANE_JOBS:-2}
Sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

scripts/install-deps.sh
# The benchmarks are not run here: not built either.
cmake -S . -B "$BuildDir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORLANE_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g -D_GLIBCXX_ASSERTIONS" \
  -DCMAKE_CXX_FLAGS="$Sanitizers" \
  -DCMAKE_EXE_LINKER_FLAGS="$Sanitizers" -DCMAKE_SHARED_LINKER_FLAGS="$Sanitizers" >/dev/null
cmake --build "$BuildDir" -j"$Jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=1:detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:abort_on_error=1:print_stacktrace=1}
ctest --test-dir "$BuildDir" --output-on-failure -j"$Jobs"
