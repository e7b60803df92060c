#!/usr/bin/env bash
# Builds the benchmarks (on their own, in build-bench, one job), generates
# synthetic projects of 100,000 and 1,000,000 strings, runs the load/save
# benchmarks and the peak-memory probe, and prints the figures beside their
# targets. Usage: bench/run.sh [--quick]   (--quick leaves out 1,000,000)
# Environment: KORLANE_BENCH_BUILD_DIR (default build-bench),
# KORLANE_BENCH_BUILD_TYPE (default RelWithDebInfo, symbols kept for profiling).
set -euo pipefail
cd "$(dirname "$0")/.."

Quick=0
[ "${1:-}" = "--quick" ] && Quick=1
BuildDir=${KORLANE_BENCH_BUILD_DIR:-build-bench}
BuildType=${KORLANE_BENCH_BUILD_TYPE:-RelWithDebInfo}

Run() {
  echo "+ $*" >&2
  "$@"
}

Generator=()
if [ ! -f "$BuildDir/CMakeCache.txt" ] && command -v ninja >/dev/null; then
  Generator=(-G Ninja)
fi
Run cmake -S bench -B "$BuildDir" "${Generator[@]}" -DCMAKE_BUILD_TYPE="$BuildType" >/dev/null
# Another build may share the machine: one job only.
Run cmake --build "$BuildDir" -j1 --target korlane-genproject korlane-bench-projectfile korlane-loadmem \
  korlane-memoryadd

Work=$(mktemp -d)
trap 'rm -rf "$Work"' EXIT
Small="$Work/synthetic-100000.LngProject"
Large="$Work/synthetic-1000000.LngProject"

echo
echo "== Generating projects"
Run "$BuildDir/korlane-genproject" 100000 "$Small" 1
[ $Quick = 1 ] || Run "$BuildDir/korlane-genproject" 1000000 "$Large" 1

echo
echo "== Benchmarks, 100,000 strings (median of 3)"
Run "$BuildDir/korlane-bench-projectfile" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_out="$Work/small.json" --benchmark_out_format=json
if [ $Quick = 0 ]; then
  echo
  echo "== Benchmarks, 1,000,000 strings"
  Run "$BuildDir/korlane-bench-projectfile" --benchmark_filter=_Large \
    --benchmark_out="$Work/large.json" --benchmark_out_format=json
fi

echo
echo "== Peak memory of a load (one process per file)"
Run "$BuildDir/korlane-loadmem" "$Small" | tee "$Work/small-mem.txt"
if [ $Quick = 0 ]; then
  echo
  Run "$BuildDir/korlane-loadmem" "$Large" | tee "$Work/large-mem.txt"
fi

echo
echo "== Adding 100,000 strings to a fresh translation memory, and again"
Run "$BuildDir/korlane-memoryadd" 100000

if ! command -v jq >/dev/null; then
  echo
  echo "(jq is not installed: no summary; the figures are above)"
  exit 0
fi

# Milliseconds of one run: the median when repeated, else the single run.
Millis() {
  jq -r --arg Name "$2/real_time" '[.benchmarks[] | select(.run_name == $Name
        and (.run_type == "iteration" or .aggregate_name == "median"))] | last | .real_time' "$1"
}
FreshLoadMillis() {
  sed -n 's/^load time: *\([0-9.]*\) s.*/\1/p' "$1" | awk '{ print $1 * 1000 }'
}
PeakRatio() {
  sed -n 's/^peak RSS increase: .*(\([0-9.]*\) x file size)$/\1/p' "$1"
}
Verdict() {
  awk -v Value="$1" -v Limit="$2" 'BEGIN { print (Value <= Limit) ? "ok" : "MISSED" }'
}

LoadSmall=$(Millis "$Work/small.json" BM_LoadProject/100000)
SaveSmall=$(Millis "$Work/small.json" BM_SaveProject/100000)
ParseSmall=$(Millis "$Work/small.json" BM_ParseProjectStore/100000)
PeakSmall=$(PeakRatio "$Work/small-mem.txt")
FreshSmall=$(FreshLoadMillis "$Work/small-mem.txt")

echo
echo "== Summary (load average now: $(cut -d' ' -f1-3 /proc/loadavg); other work on the machine slows every figure)"
printf '%-36s %10.0f ms   target <= 500 ms    %s\n' "load, 100,000 strings" "$LoadSmall" \
  "$(Verdict "$LoadSmall" 500)"
printf '%-36s %10.0f ms   (part of the load)\n' "  of which parsing into the store" "$ParseSmall"
printf '%-36s %10.0f ms   (first load of a fresh process)\n' "  in a fresh process" "$FreshSmall"
printf '%-36s %10.0f ms   target <= 500 ms    %s\n' "save, 100,000 strings" "$SaveSmall" \
  "$(Verdict "$SaveSmall" 500)"
printf '%-36s %10.2f x    target <= 4 x       %s\n' "load peak RSS / file size, 100,000" "$PeakSmall" \
  "$(Verdict "$PeakSmall" 4)"
if [ $Quick = 0 ]; then
  LoadLarge=$(Millis "$Work/large.json" BM_LoadProject_Large/1000000)
  SaveLarge=$(Millis "$Work/large.json" BM_SaveProject_Large/1000000)
  PeakLarge=$(PeakRatio "$Work/large-mem.txt")
  FreshLarge=$(FreshLoadMillis "$Work/large-mem.txt")
  FreshScale=$(awk -v A="$FreshLarge" -v B="$FreshSmall" 'BEGIN { printf "%.1f", A / B }')
  Scale=$(awk -v A="$LoadLarge" -v B="$LoadSmall" 'BEGIN { printf "%.1f", A / B }')
  # Linear is 10 x; up to 12 x counts as linear given the noise of single runs.
  printf '%-36s %10.0f ms   = %s x the 100,000 load, target ~10 x   %s\n' "load, 1,000,000 strings" \
    "$LoadLarge" "$Scale" "$(Verdict "$Scale" 12)"
  printf '%-36s %10.0f ms   = %s x the 100,000 one\n' "  in a fresh process" "$FreshLarge" "$FreshScale"
  printf '%-36s %10.0f ms\n' "save, 1,000,000 strings" "$SaveLarge"
  printf '%-36s %10.2f x    target <= 4 x       %s\n' "load peak RSS / file size, 1,000,000" \
    "$PeakLarge" "$(Verdict "$PeakLarge" 4)"
fi
