// The benchmarks' random source: SplitMix64 with our own range reduction.
// The standard distributions may change their output between library
// versions, and a seed must keep naming the same project or sample.
#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <vector>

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

// Size of Indexes picked at random with Seed (all when there are fewer), in
// their order: the same seed names the same sample.
template <typename TIndex>
std::vector<TIndex> RandomSample(std::vector<TIndex> Indexes, size_t Size, quint64 Seed)
{
    TBenchRandom Random(Seed);
    for (size_t I = 0; I < Indexes.size() && I < Size; ++I)
        std::swap(Indexes[I], Indexes[I + Random.Below(Indexes.size() - I)]);
    Indexes.resize(std::min(Size, Indexes.size()));
    std::sort(Indexes.begin(), Indexes.end());
    return Indexes;
}
