# Sourced by the catalog benchmarks (false-alarms.sh, spelling.sh): builds
# the named tools in $BuildDir (a build of bench/ alone, or of the whole
# tree) with one job, as another build may share the machine, and finds them.
BuildBenchTools() {
  if [ ! -f "$BuildDir/CMakeCache.txt" ]; then
    local Generator=()
    command -v ninja >/dev/null && Generator=(-G Ninja)
    cmake -S bench -B "$BuildDir" "${Generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$BuildDir" -j1 --target "$@" >/dev/null
}

BenchToolPath() {
  find "$BuildDir" -maxdepth 2 -type f -name "$1" | head -1
}
