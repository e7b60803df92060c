#!/usr/bin/env bash
# The spelling check on real translations: every installed gettext catalog of
# a language becomes one project in a temporary folder, removed afterwards;
# korlane-spellreport then prints the share of strings flagged with every
# word looked up and with the words that are not prose left out, the time of
# the whole pass on one core and a fixed sample of 50 flagged words.
# Usage: bench/spelling.sh [LANG [DICTIONARY.aff]]   (default de and the
# system's de_DE). Environment: KORLANE_BENCH_BUILD_DIR (default build-bench),
# LOCALE_DIR (default /usr/share/locale), SEED (of the sample, default 1).
set -euo pipefail
cd "$(dirname "$0")/.."

Language=${1:-de}
Dictionary=${2:-/usr/share/hunspell/${Language}_$(echo "$Language" | tr a-z A-Z).aff}
BuildDir=${KORLANE_BENCH_BUILD_DIR:-build-bench}
LocaleDir=${LOCALE_DIR:-/usr/share/locale}
if [ ! -f "$Dictionary" ]; then
  echo "no dictionary $Dictionary (for German: apt-get install hunspell-de-de)" >&2
  exit 1
fi
source bench/build-tools.sh
BuildBenchTools korlane-mo2project korlane-spellreport
Convert=$(BenchToolPath korlane-mo2project)
Report=$(BenchToolPath korlane-spellreport)

Work=$(mktemp -d)
trap 'rm -rf "$Work"' EXIT
Catalogs=("$LocaleDir/$Language"/LC_MESSAGES/*.mo)
echo "== $Language: ${#Catalogs[@]} catalogs, dictionary $Dictionary"
"$Convert" "$Language" "$Work/$Language.LngProject" "${Catalogs[@]}"
"$Report" "$Work/$Language.LngProject" "$Dictionary" "${SEED:-1}"
