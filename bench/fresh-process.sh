#!/usr/bin/env bash
# Times korlane-lng in fresh processes on a synthetic project: `stats` (read
# only), `export-lng` and `save-as`, the median of RUNS runs each (hyperfine),
# and the peak memory of each (GNU time). Pass another korlane-lng with
# LNG=... to compare two builds on the same file in one run.
# Usage: bench/fresh-process.sh [STRINGS]   (default 100000)
# Environment: KORLANE_BENCH_BUILD_DIR (default build-bench), RUNS (default 5), LNG.
set -euo pipefail
cd "$(dirname "$0")/.."

Strings=${1:-100000}
Runs=${RUNS:-5}
BuildDir=${KORLANE_BENCH_BUILD_DIR:-build-bench}

scripts/install-deps.sh hyperfine time
# A build folder of the whole tree (build) serves as well as one of bench/.
if [ ! -f "$BuildDir/CMakeCache.txt" ]; then
  Generator=()
  command -v ninja >/dev/null && Generator=(-G Ninja)
  cmake -S bench -B "$BuildDir" "${Generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
# Another build may share the machine: one job only.
cmake --build "$BuildDir" -j1 --target korlane-genproject korlane-lng >/dev/null
Lng=${LNG:-$BuildDir/tools/korlane-lng}
Generate=$(find "$BuildDir" -maxdepth 2 -type f -name korlane-genproject | head -1)

Work=$(mktemp -d)
trap 'rm -rf "$Work"' EXIT
Project="$Work/synthetic.LngProject"
"$Generate" "$Strings" "$Project" 1 >/dev/null
Size=$(stat -c %s "$Project")

Names=(stats export-lng save-as)
Commands=(
  "$Lng stats $Project"
  "$Lng export-lng $Project $Work/out.lng"
  "$Lng save-as $Project $Work/out.LngProject"
)
hyperfine --warmup 1 --runs "$Runs" --export-csv "$Work/times.csv" --output=null "${Commands[@]}" >/dev/null
mapfile -t Medians < <(awk -F, 'NR > 1 { printf "%.0f\n", $4 * 1000 }' "$Work/times.csv")

echo "== $Strings strings, $Size bytes, $Lng (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
printf '%-12s %10s %10s %8s\n' command "median ms" "peak MB" "x file"
for Index in "${!Commands[@]}"; do
  Peak=$(/usr/bin/time -f %M ${Commands[$Index]} 2>&1 >/dev/null | tail -1)
  printf '%-12s %10s %10.1f %8.2f\n' "${Names[$Index]}" "${Medians[$Index]}" "$(echo "$Peak / 1024" | bc -l)" \
    "$(echo "$Peak * 1024 / $Size" | bc -l)"
done
