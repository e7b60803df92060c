#!/usr/bin/env bash
# Times korlane-lng export-lng (load plus export of a 100,000-string project)
# against Qt's lrelease and gettext's msgfmt compiling the same strings as a
# .ts and a .po file (written by korlane-totspo), and prints a small table of
# mean times. Installs qt6-l10n-tools, gettext and hyperfine when missing;
# without hyperfine it falls back to a timed loop. Builds in build-bench with
# one job, as bench/run.sh does.
# Usage: bench/compare-compilers.sh [STRINGS]   (default 100000)
# Environment: KORLANE_BENCH_BUILD_DIR (default build-bench), RUNS (default 10).
set -euo pipefail
cd "$(dirname "$0")/.."

Strings=${1:-100000}
Runs=${RUNS:-10}
BuildDir=${KORLANE_BENCH_BUILD_DIR:-build-bench}
Lrelease=/usr/lib/qt6/bin/lrelease

Run() {
  echo "+ $*" >&2
  "$@"
}

# hyperfine may be missing from older releases: the loop below stands in.
scripts/install-deps.sh qt6-l10n-tools gettext hyperfine || scripts/install-deps.sh qt6-l10n-tools gettext
[ -x "$Lrelease" ] || Lrelease=$(command -v lrelease)

# A build folder of the whole tree (build) serves as well as one of bench/.
if [ ! -f "$BuildDir/CMakeCache.txt" ]; then
  Generator=()
  command -v ninja >/dev/null && Generator=(-G Ninja)
  Run cmake -S bench -B "$BuildDir" "${Generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
# Another build may share the machine: one job only.
Run cmake --build "$BuildDir" -j1 --target korlane-genproject korlane-totspo korlane-lng

# Built by the whole tree in tools/ of its build folder, alone in the same place.
Lng="$BuildDir/tools/korlane-lng"
Generate=$(find "$BuildDir" -maxdepth 2 -type f -name korlane-genproject | head -1)
ToTsPo=$(find "$BuildDir" -maxdepth 2 -type f -name korlane-totspo | head -1)

Work=$(mktemp -d)
trap 'rm -rf "$Work"' EXIT
Project="$Work/synthetic.LngProject"
Run "$Generate" "$Strings" "$Project" 1
Run "$ToTsPo" "$Project" "$Work/synthetic.ts" "$Work/synthetic.po"

# Untranslated records are "unfinished" (.ts) and fuzzy (.po): lrelease keeps
# unfinished ones by default, msgfmt needs --use-fuzzy, so all three write
# every string that has a text.
Names=("korlane-lng export-lng" "korlane-lng export-lng --uncompressed" "lrelease" "msgfmt")
Commands=(
  "$Lng export-lng $Project $Work/out.lng"
  "$Lng export-lng $Project $Work/out-plain.lng --uncompressed"
  "$Lrelease -silent $Work/synthetic.ts -qm $Work/out.qm"
  "msgfmt --use-fuzzy -o $Work/out.mo $Work/synthetic.po"
)
# Each command once outside the timing: a failure stops the script here.
for Command in "${Commands[@]}"; do
  Run $Command
done

Means=()
if command -v hyperfine >/dev/null; then
  Run hyperfine --warmup 1 --runs "$Runs" --export-csv "$Work/times.csv" "${Commands[@]}"
  # Columns: command, mean, stddev, ... in seconds, one row per command in order.
  while IFS= read -r Row; do Means+=("$Row"); done < <(awk -F, 'NR > 1 { printf "%.1f %.1f\n", $2 * 1000, $3 * 1000 }' "$Work/times.csv")
else
  for Command in "${Commands[@]}"; do
    Start=$(date +%s.%N)
    for ((Pass = 0; Pass < Runs; ++Pass)); do $Command >/dev/null; done
    End=$(date +%s.%N)
    Means+=("$(awk -v S="$Start" -v E="$End" -v N="$Runs" 'BEGIN { printf "%.1f -", (E - S) * 1000 / N }')")
  done
fi

echo
echo "== $Strings strings, mean of $Runs runs (load average now: $(cut -d' ' -f1-3 /proc/loadavg))"
printf '%-42s %10s %8s %12s\n' "command" "mean ms" "+- ms" "output bytes"
Outputs=("$Work/out.lng" "$Work/out-plain.lng" "$Work/out.qm" "$Work/out.mo")
for Index in "${!Commands[@]}"; do
  read -r Mean Deviation <<<"${Means[$Index]}"
  printf '%-42s %10s %8s %12s\n' "${Names[$Index]}" "$Mean" "$Deviation" "$(stat -c %s "${Outputs[$Index]}")"
done
printf '%-42s %10s %8s %12s\n' "(inputs: .LngProject / .ts / .po)" "" "" \
  "$(stat -c %s "$Project") / $(stat -c %s "$Work/synthetic.ts") / $(stat -c %s "$Work/synthetic.po")"
read -r Export _ <<<"${Means[0]}"
read -r Msgfmt _ <<<"${Means[3]}"
Ratio=$(awk -v A="$Export" -v B="$Msgfmt" 'BEGIN { printf "%.2f", A / B }')
echo "korlane-lng export-lng = $Ratio x msgfmt; target <= 250 ms and under 0.4 x msgfmt"
