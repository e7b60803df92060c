// The shared start of the benchmarks that drive the real main window.
#pragma once

#include <QString>

// Runs Google Benchmark on Qt's offscreen platform (unless another is set)
// with the settings and journals kept in a temporary folder, never the
// user's own. Register adds the benchmarks; nothing runs without a folder
// for benchmark files (BenchDir).
int RunWindowBenchmarks(int argc, char **argv, void (*Register)());

// A copy of the synthetic project of Strings strings made for one window: a
// window that changes its project leaves a journal for the file, which the
// next window to open the same file would offer to recover.
QString OwnProjectFile(int Strings);
