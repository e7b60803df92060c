#!/usr/bin/env bash
# The suggestion index on real texts: a memory of ENTRIES pairs (default
# 200000) from the installed gettext catalogs of the languages given, taken
# in that order until there are enough (no language has that many alone, so
# all go into the one index), then QUERIES lookups (default 1000) of random
# entries with one word or one character changed. Prints the median, p95
# and maximum lookup time and how many best suggestions differ from a full
# scan (must be 0; the exit status is 1 otherwise).
# Usage: bench/memory.sh [LANG...]   (default de fr es it pt_BR ru pl nl sv ja)
# Environment: KORLANE_BENCH_BUILD_DIR (default build-bench), LOCALE_DIR
# (default /usr/share/locale), ENTRIES, QUERIES, SEED (default 1).
set -euo pipefail
cd "$(dirname "$0")/.."

BuildDir=${KORLANE_BENCH_BUILD_DIR:-build-bench}
LocaleDir=${LOCALE_DIR:-/usr/share/locale}
Languages=("$@")
[ ${#Languages[@]} -gt 0 ] || Languages=(de fr es it pt_BR ru pl nl sv ja)

source bench/build-tools.sh
BuildBenchTools korlane-memorybench
Bench=$(BenchToolPath korlane-memorybench)

Catalogs=()
for Language in "${Languages[@]}"; do
  for Catalog in "$LocaleDir/$Language"/LC_MESSAGES/*.mo; do
    if [ -e "$Catalog" ]; then Catalogs+=("$Catalog"); fi
  done
done
if [ ${#Catalogs[@]} -eq 0 ]; then
  echo "no catalogs for ${Languages[*]} in $LocaleDir" >&2
  exit 1
fi
echo "== ${Languages[*]}: ${#Catalogs[@]} catalogs"
"$Bench" "${ENTRIES:-200000}" "${QUERIES:-1000}" "${SEED:-1}" "${Catalogs[@]}"
