#!/usr/bin/env bash
# The string checks on real translations: every installed gettext catalog of
# a language (/usr/share/locale/LANG/LC_MESSAGES/*.mo) becomes one project in a
# temporary folder, removed afterwards; korlane-checkreport then prints per
# check how many strings it flags, the totals against the goals, the faults
# seeded into copies it finds and a fixed sample of 50 errors to judge.
# Usage: bench/false-alarms.sh [LANG...]   (default de)
# Environment: KORLANE_BENCH_BUILD_DIR (default build-bench), LOCALE_DIR
# (default /usr/share/locale), SEED (of the sample, default 1).
set -euo pipefail
cd "$(dirname "$0")/.."

BuildDir=${KORLANE_BENCH_BUILD_DIR:-build-bench}
LocaleDir=${LOCALE_DIR:-/usr/share/locale}
Languages=("$@")
[ ${#Languages[@]} -gt 0 ] || Languages=(de)

source bench/build-tools.sh
BuildBenchTools korlane-mo2project korlane-checkreport
Convert=$(BenchToolPath korlane-mo2project)
Report=$(BenchToolPath korlane-checkreport)

Work=$(mktemp -d)
trap 'rm -rf "$Work"' EXIT
for Language in "${Languages[@]}"; do
  Catalogs=("$LocaleDir/$Language"/LC_MESSAGES/*.mo)
  if [ ! -e "${Catalogs[0]}" ]; then
    echo "no catalogs for $Language in $LocaleDir/$Language/LC_MESSAGES" >&2
    exit 1
  fi
  echo "== $Language: ${#Catalogs[@]} catalogs in $LocaleDir/$Language/LC_MESSAGES"
  "$Convert" "$Language" "$Work/$Language.LngProject" "${Catalogs[@]}"
  "$Report" "$Work/$Language.LngProject" "${SEED:-1}"
  echo
done
