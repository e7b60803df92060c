#!/usr/bin/env bash
# Whether huge pages pay, on both sides of the budget: korlane-lng stats and
# save-as on synthetic projects of several sizes, each run with the advice
# for every buffer (budget unlimited), for none (0) and with the default
# budget, alternately in fresh processes; the median CPU time (user +
# system) of ROUNDS runs each.
# Usage: bench/huge-pages.sh [STRINGS...]   (default 100000 150000 300000 1000000)
# Environment: KORLANE_BENCH_BUILD_DIR (default build-bench), ROUNDS (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."

Sizes=("$@")
[ ${#Sizes[@]} -gt 0 ] || Sizes=(100000 150000 300000 1000000)
Rounds=${ROUNDS:-5}
BuildDir=${KORLANE_BENCH_BUILD_DIR:-build-bench}

scripts/install-deps.sh time
if [ ! -f "$BuildDir/CMakeCache.txt" ]; then
  Generator=()
  command -v ninja >/dev/null && Generator=(-G Ninja)
  cmake -S bench -B "$BuildDir" "${Generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BuildDir" -j1 --target korlane-genproject korlane-lng >/dev/null
Lng=$BuildDir/tools/korlane-lng
Generate=$(find "$BuildDir" -maxdepth 2 -type f -name korlane-genproject | head -1)
Work=$(mktemp -d)
trap 'rm -rf "$Work"' EXIT

Cpu() {
  env KORLANE_HUGE_PAGE_BUDGET="$1" /usr/bin/time -f '%U %S' -o "$Work/time" "${@:2}" >/dev/null
  awk '{ printf "%.3f\n", $1 + $2 }' "$Work/time"
}
Median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%-9s %-8s %10s %10s %10s\n' strings job "every s" "none s" "default s"
for Strings in "${Sizes[@]}"; do
  Project="$Work/p.LngProject"
  "$Generate" "$Strings" "$Project" 1 >/dev/null
  for Job in stats save-as; do
    Command=("$Lng" "$Job" "$Project")
    [ "$Job" = save-as ] && Command+=("$Work/out.LngProject")
    : >"$Work/every" && : >"$Work/none" && : >"$Work/default"
    for ((Round = 0; Round < Rounds; ++Round)); do
      Cpu 1000000 "${Command[@]}" >>"$Work/every"
      Cpu 0 "${Command[@]}" >>"$Work/none"
      Cpu "" "${Command[@]}" >>"$Work/default"
    done
    printf '%-9s %-8s %10s %10s %10s\n' "$Strings" "$Job" "$(Median <"$Work/every")" \
      "$(Median <"$Work/none")" "$(Median <"$Work/default")"
  done
done
