#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) in build-fuzz and runs
# one target, or each in turn, for a given number of seconds, at the lowest
# CPU priority. New inputs go to build-fuzz/corpus/TARGET; a crash, leak,
# hang or sanitizer report is saved under build-fuzz/artifacts/TARGET/ and
# fails the run.
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
#   scripts/fuzz.sh all SECONDS
# Targets: xml_store project_file para_markers integer_text change_journal
# project_sidecar tmx_file.
# Environment: KORLANE_FUZZ_BUILD_DIR (default build-fuzz), KORLANE_JOBS
# (build jobs, default 2).
set -euo pipefail
cd "$(dirname "$0")/.."

Targets=(xml_store project_file para_markers integer_text change_journal project_sidecar tmx_file)
if [ $# -lt 2 ]; then
  echo "usage: scripts/fuzz.sh TARGET|all SECONDS [libFuzzer options...]  (targets: ${Targets[*]})" >&2
  exit 2
fi
Which=$1
Seconds=$2
shift 2
if [ "$Which" != all ] && [[ ! " ${Targets[*]} " =~ " $Which " ]]; then
  echo "scripts/fuzz.sh: unknown target '$Which' (targets: ${Targets[*]})" >&2
  exit 2
fi
[ "$Which" = all ] || Targets=("$Which")

BuildDir=${KORLANE_FUZZ_BUILD_DIR:-build-fuzz}
Jobs=${KORLANE_JOBS:-2}

scripts/install-deps.sh clang libclang-rt-dev
cmake -S fuzz -B "$BuildDir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$BuildDir" -j"$Jobs" --target "${Targets[@]/#/fuzz_}"

# Reports end the run; leaks count as faults. Memory is kept instead of
# handed back to the system after every input, which makes runs faster.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:allocator_release_to_os_interval_ms=-1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:abort_on_error=1:print_stacktrace=1}

# The targets' scratch files: in memory where possible, so saving costs no disk sync.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

Failed=()
for Target in "${Targets[@]}"; do
  Corpus="$BuildDir/corpus/$Target"
  Artifacts="$BuildDir/artifacts/$Target/"
  mkdir -p "$Corpus" "$Artifacts"
  echo "== fuzz_$Target for ${Seconds}s"
  # The first folder takes new inputs; the seeds in fuzz/corpus stay as they are.
  if ! nice -n 19 "$BuildDir/fuzz_$Target" -max_total_time="$Seconds" -timeout=10 -rss_limit_mb=2560 \
      -print_final_stats=1 -dict="fuzz/$Target.dict" -artifact_prefix="$Artifacts" "$@" \
      "$Corpus" "fuzz/corpus/$Target"; then
    Failed+=("$Target")
  fi
done
if [ ${#Failed[@]} -gt 0 ]; then
  echo "scripts/fuzz.sh: faults found by: ${Failed[*]} (inputs in $BuildDir/artifacts/)" >&2
  exit 1
fi
