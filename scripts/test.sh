#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORLANE_WERROR=ON
cmake --build build -j2
ctest --test-dir build --output-on-failure -j2
scripts/check-package.sh
