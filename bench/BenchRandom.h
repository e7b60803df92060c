// The benchmarks' random source: SplitMix64 with our own range reduction.
// The standard distributions may change their output between library
// versions, and a seed must keep naming the same project or sample.
#pragma once

#include <QtGlobal>

#include <cstddef>

class TBenchRandom
{
public:
    explicit TBenchRandom(quint64 State) : FState(State) {}

    quint64 Next()
    {
        quint64 Z = (FState += 0x9E3779B97F4A7C15ull);
        Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
        Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
        return Z ^ (Z >> 31);
    }
    // The modulo bias is far below anything a benchmark could notice.
    quint32 Below(quint64 Bound) { return quint32(Next() % Bound); }
    int Between(int Low, int High) { return Low + int(Below(quint64(High - Low) + 1)); }
    bool Percent(int Chance) { return Below(100) < quint32(Chance); }
    template <typename T, size_t N> const T &Pick(const T (&List)[N]) { return List[Below(N)]; }

private:
    quint64 FState;
};
