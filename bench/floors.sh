#!/usr/bin/env bash
# Times each korlane-lng job on a synthetic project against the floor of its
# work (korlane-floor): the job and its floor run alternately in fresh
# processes, ROUNDS times, and the median CPU time (user + system) of each is
# compared. Also the peak memory of each job.
#   stats       against reading the file and checking its UTF-8
#   validate    against reading and decoding it
#   export-lng  against zlib level 1 alone over the bytes the export
#               compresses (its output must be byte for byte the export's)
#   save-as     against decoding it and writing as many bytes, synced and renamed
#   merge       against decoding the newer project (korlane-newerproject:
#               about 4 % more strings, 0.5 % reworded, 0.5 % dropped)
# Usage: bench/floors.sh [STRINGS]   (default 100000)
# Environment: KORLANE_BENCH_BUILD_DIR (default build-bench), ROUNDS (default 5),
# LNG (another korlane-lng to time), JOBS (default: all five, by name).
set -euo pipefail
cd "$(dirname "$0")/.."

Strings=${1:-100000}
Rounds=${ROUNDS:-5}
BuildDir=${KORLANE_BENCH_BUILD_DIR:-build-bench}
Jobs=${JOBS:-stats validate export-lng save-as merge}

scripts/install-deps.sh time
if [ ! -f "$BuildDir/CMakeCache.txt" ]; then
  Generator=()
  command -v ninja >/dev/null && Generator=(-G Ninja)
  cmake -S bench -B "$BuildDir" "${Generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
# Another build may share the machine: one job only.
cmake --build "$BuildDir" -j1 --target korlane-genproject korlane-newerproject korlane-lng korlane-floor >/dev/null
Find() { find "$BuildDir" -maxdepth 2 -type f -name "$1" | head -1; }
Lng=${LNG:-$BuildDir/tools/korlane-lng}
Floor=$(Find korlane-floor)
Generate=$(Find korlane-genproject)

Work=$(mktemp -d)
trap 'rm -rf "$Work"' EXIT
Project="$Work/old.LngProject"
Newer="$Work/new.LngProject"
"$Generate" "$Strings" "$Project" 1 >/dev/null
"$(Find korlane-newerproject)" "$Project" "$Newer" >/dev/null
"$Lng" export-lng "$Project" "$Work/plain.lng" --uncompressed
# The header, the string count and the compression flag come before the stream.
StreamFrom=940

# Prints "cpu-seconds peak-kB" of one run of the command. GNU time gives the
# peak; its CPU times come in hundredths, too coarse for the smaller
# projects, so the shell's own timer (milliseconds) gives them.
Measure() {
  local TIMEFORMAT='%3U %3S' Status=0
  { time /usr/bin/time -f '%M' -o "$Work/time" "$@" >/dev/null 2>"$Work/stderr" || Status=$?; } 2>"$Work/cpu"
  cat "$Work/stderr" >&2
  awk -v Peak="$(tail -1 "$Work/time")" '{ printf "%.3f %d\n", $1 + $2, Peak }' "$Work/cpu"
  return $Status
}

Median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

JobCommand() {
  case $1 in
    stats) echo "$Lng stats $Project" ;;
    validate) echo "$Lng validate $Project" ;;
    export-lng) echo "$Lng export-lng $Project $Work/out.lng" ;;
    save-as) echo "$Lng save-as $Project $Work/out.LngProject" ;;
    merge) echo "$Lng merge $Project $Newer $Work/merged.LngProject" ;;
  esac
}

FloorCommand() {
  case $1 in
    stats) echo "$Floor validate $Project" ;;
    validate) echo "$Floor decode $Project" ;;
    export-lng) echo "$Floor deflate $Work/plain.lng $StreamFrom $Work/floor.z" ;;
    save-as) echo "$Floor save $Project $Work/floor.LngProject" ;;
    merge) echo "$Floor decode $Newer" ;;
  esac
}

echo "== $Strings strings, $(stat -c %s "$Project") bytes, $Lng, $Rounds rounds (load: $(cut -d' ' -f1-3 /proc/loadavg))"
printf '%-11s %9s %9s %7s %9s %8s\n' job "cpu s" "floor s" ratio "peak MB" "x input"
for Job in $Jobs; do
  : >"$Work/job" && : >"$Work/floor" && : >"$Work/peak"
  for ((Round = 0; Round < Rounds; ++Round)); do
    # validate exits 1 when it finds issues: its figures count all the same.
    read -r Cpu Peak < <(Measure $(JobCommand "$Job") || true)
    echo "$Cpu" >>"$Work/job"
    echo "$Peak" >>"$Work/peak"
    read -r Cpu _ < <(Measure $(FloorCommand "$Job"))
    echo "$Cpu" >>"$Work/floor"
  done
  if [ "$Job" = export-lng ] && ! cmp -s -i "$StreamFrom:0" "$Work/out.lng" "$Work/floor.z"; then
    echo "export-lng: the stream differs from zlib's own" >&2
    exit 1
  fi
  Input=$(stat -c %s "$Project")
  [ "$Job" = merge ] && Input=$((Input + $(stat -c %s "$Newer")))
  JobCpu=$(Median <"$Work/job")
  FloorCpu=$(Median <"$Work/floor")
  PeakKb=$(Median <"$Work/peak")
  printf '%-11s %9.3f %9.3f %6.2fx %9.0f %8.2f\n' "$Job" "$JobCpu" "$FloorCpu" \
    "$(echo "$JobCpu / $FloorCpu" | bc -l)" "$(echo "$PeakKb / 1024" | bc -l)" \
    "$(echo "$PeakKb * 1024 / $Input" | bc -l)"
done
