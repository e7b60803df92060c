#!/usr/bin/env bash
# Fails when a tracked C++ source drifts from .clang-format. The formatting
# is clang-format 14's (Debian 12); other versions may disagree.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh clang-format
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "check-format.sh: every source is formatted."
