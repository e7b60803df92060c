// The shared start of the benchmarks that drive the real main window.
#pragma once

#include <functional>

// Runs Google Benchmark on Qt's offscreen platform (unless another is set)
// with the settings kept in a temporary folder, never the user's own.
// Register adds the benchmarks and returns false if it cannot prepare them.
int RunWindowBenchmarks(int argc, char **argv, const std::function<bool()> &Register);
