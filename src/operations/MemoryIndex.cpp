// Candidates are kept in buckets by the length of their normal text and
// scanned from the query's length outward. The distance is at least the
// difference of the lengths, and at least the larger one-sided difference of
// the character counts (binned, which only lowers it), so a bucket or an
// entry whose best possible score is below the worst result that must be
// kept cannot change the answer. Equal normal texts come from a hash first:
// their 100 and 99 raise that threshold at once.
#include "MemoryIndex.h"

#include "EditDistance.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Characters counted in this many bins (code unit modulo): enough to tell
// the letters of a script apart, small enough to compare in a few steps.
constexpr int Bins = 32;
using THistogram = std::array<quint8, Bins>;

// Counts stop at 255: a capped difference is never larger than the true one.
THistogram HistogramOf(QStringView Text)
{
    THistogram Counts{};
    for (const QChar C : Text) {
        quint8 &Count = Counts[C.unicode() % Bins];
        Count += Count < 255;
    }
    return Counts;
}

// Each edit removes at most one surplus character on either side.
int DistanceAtLeast(const THistogram &A, const THistogram &B)
{
#if defined(__SSE2__)
    // Bytes saturate at zero: each lane is its bin's surplus, summed in two halves.
    static_assert(Bins == 32);
    const auto Sum = [](__m128i Low, __m128i High) {
        const __m128i Sums =
            _mm_add_epi64(_mm_sad_epu8(Low, _mm_setzero_si128()), _mm_sad_epu8(High, _mm_setzero_si128()));
        return _mm_cvtsi128_si32(Sums) + _mm_cvtsi128_si32(_mm_srli_si128(Sums, 8));
    };
    const __m128i A0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(A.data()));
    const __m128i A1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(A.data() + 16));
    const __m128i B0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(B.data()));
    const __m128i B1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(B.data() + 16));
    return std::max(Sum(_mm_subs_epu8(A0, B0), _mm_subs_epu8(A1, B1)),
                    Sum(_mm_subs_epu8(B0, A0), _mm_subs_epu8(B1, A1)));
#else
    int Surplus = 0;
    int Lack = 0;
    for (int I = 0; I < Bins; ++I) {
        const int Difference = int(A[size_t(I)]) - int(B[size_t(I)]);
        Surplus += std::max(Difference, 0);
        Lack += std::max(-Difference, 0);
    }
    return std::max(Surplus, Lack);
#endif
}

// The best fuzzy percent a text of length Other can score against one of
// length Own at a distance of at least Distance, with at least Differences
// numbers and placeholders differing.
int PercentAtMost(qsizetype Own, qsizetype Other, int Distance, int Differences)
{
    const qsizetype Longest = std::max(Own, Other);
    if (Longest == 0)
        return 99;
    const int Percent = int(100 * (Longest - Distance) / Longest) - 2 * Differences;
    return std::clamp(Percent, 0, 99);
}

// The largest distance at which a text of length Longest can still score
// Threshold with Differences numbers and placeholders differing.
int DistanceAtMost(qsizetype Longest, int Threshold, int Differences)
{
    if (Threshold <= 0)
        return std::numeric_limits<int>::max();
    const qsizetype Needed = Threshold + 2 * qsizetype(Differences);
    return int(Longest - (Needed * Longest + 99) / 100);
}

int CountDifference(qsizetype A, qsizetype B)
{
    return int(A > B ? A - B : B - A);
}

struct TItem
{
    TSuggestion Suggestion;
    TNormalText Normal;
    qint64 DateKey = 0;
    qint64 Order = 0;
};

qint64 DateKeyOf(const QDateTime &Date)
{
    return Date.isValid() ? Date.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

TItem ItemOf(const TMemoryEntry &Entry, qint64 Order)
{
    TItem Item;
    Item.Suggestion.Native = Entry.Native;
    Item.Suggestion.Translation = Entry.Translation;
    Item.Suggestion.Project = Entry.Project;
    Item.Suggestion.Group = Entry.Group;
    Item.Suggestion.Date = Entry.Date;
    Item.Normal = NormalizeForMatch(Entry.Native);
    Item.DateKey = DateKeyOf(Entry.Date);
    Item.Order = Order;
    return Item;
}

// What every candidate is compared with, prepared once. Most lookups rule
// every candidate out by the bounds, so the pattern is made on first use.
struct TQuery
{
    QStringView Native;
    TNormalText Normal;
    THistogram Histogram;
    int Exclude;
    mutable std::optional<TEditDistancePattern> FPattern = std::nullopt;

    const TEditDistancePattern &Pattern() const
    {
        if (!FPattern)
            FPattern.emplace(Normal.Text);
        return *FPattern;
    }
};

struct TCandidate
{
    TSuggestion Suggestion;
    qint64 DateKey;
    qint64 Order;
};

// Score, exact before substituted, project before memory, newer, added first.
bool RanksBefore(const TCandidate &A, const TCandidate &B)
{
    const TMatchScore &SA = A.Suggestion.Score;
    const TMatchScore &SB = B.Suggestion.Score;
    if (SA.Percent != SB.Percent)
        return SA.Percent > SB.Percent;
    if ((SA.Kind == TMatchKind::Exact) != (SB.Kind == TMatchKind::Exact))
        return SA.Kind == TMatchKind::Exact;
    if (A.Suggestion.Source != B.Suggestion.Source)
        return A.Suggestion.Source == TSuggestionSource::Project;
    if (A.DateKey != B.DateKey)
        return A.DateKey > B.DateKey;
    return A.Order < B.Order;
}

// The suggestion an entry makes for the query: a substituted match carries
// the query's numbers and placeholders, or, when they cannot be put in its
// translation, counts as the 99 of a text that differs in little.
TCandidate CandidateOf(const TItem &Item, const TNormalText &Query, TMatchScore Score)
{
    TCandidate Candidate{Item.Suggestion, Item.DateKey, Item.Order};
    Candidate.Suggestion.Score = Score;
    if (Score.Kind == TMatchKind::Substituted) {
        if (std::optional<QString> Translation =
                SubstituteNumbers(Item.Suggestion.Translation, Item.Normal, Query))
            Candidate.Suggestion.Translation = std::move(*Translation);
        else
            Candidate.Suggestion.Score = {99, TMatchKind::Fuzzy};
    }
    return Candidate;
}

// The best candidate of each translation; once MaxResults translations are
// held, the worst of the best MaxResults is the score a candidate must reach.
class TResults
{
public:
    TResults(int MaxResults, int MinPercent) : FMaxResults(MaxResults), FThreshold(MinPercent) {}

    int Threshold() const { return FThreshold; }

    void Offer(TCandidate &&Candidate)
    {
        if (Candidate.Suggestion.Score.Percent < FThreshold)
            return;
        const auto Found = FByTranslation.constFind(Candidate.Suggestion.Translation);
        if (Found == FByTranslation.constEnd()) {
            FByTranslation.insert(Candidate.Suggestion.Translation, FHeld.size());
            FHeld.push_back(std::move(Candidate));
        } else if (RanksBefore(Candidate, FHeld[*Found])) {
            FHeld[*Found] = std::move(Candidate);
        } else {
            return;
        }
        RaiseThreshold();
    }

    std::vector<TSuggestion> Take()
    {
        std::sort(FHeld.begin(), FHeld.end(), RanksBefore);
        std::vector<TSuggestion> Result;
        for (size_t I = 0; I < FHeld.size() && I < size_t(FMaxResults); ++I)
            Result.push_back(std::move(FHeld[I].Suggestion));
        return Result;
    }

private:
    // Translations below the new threshold can never come back into the
    // answer, so they are let go; one seen again starts afresh.
    void RaiseThreshold()
    {
        if (FHeld.size() < size_t(FMaxResults))
            return;
        std::vector<int> Percents;
        Percents.reserve(FHeld.size());
        for (const TCandidate &Held : FHeld)
            Percents.push_back(Held.Suggestion.Score.Percent);
        std::nth_element(Percents.begin(), Percents.begin() + (FMaxResults - 1), Percents.end(),
                         std::greater<>());
        if (Percents[size_t(FMaxResults - 1)] <= FThreshold)
            return;
        FThreshold = Percents[size_t(FMaxResults - 1)];
        std::erase_if(FHeld,
                      [&](const TCandidate &Held) { return Held.Suggestion.Score.Percent < FThreshold; });
        FByTranslation.clear();
        for (size_t I = 0; I < FHeld.size(); ++I)
            FByTranslation.insert(FHeld[I].Suggestion.Translation, I);
    }

    int FMaxResults;
    int FThreshold;
    std::vector<TCandidate> FHeld;
    QHash<QString, size_t> FByTranslation;
};

} // namespace

struct TMemoryIndex::TData
{
    struct TBucketEntry
    {
        int Slot;
        THistogram Histogram;
        quint16 Numbers;
        quint16 Placeholders;
    };

    std::vector<TItem> Items;
    std::vector<int> FreeSlots;
    // By the length of the normal text.
    std::vector<std::vector<TBucketEntry>> Buckets;
    QHash<QString, std::vector<int>> ByNative;
    QHash<QString, std::vector<int>> ByNormal;
    QHash<int, int> ProjectSlots;
    qint64 NextOrder = 0;
    qsizetype Count = 0;

    int Insert(TItem &&Item);
    void Remove(int Slot);
    TCandidate Score(int Slot, QStringView Query, const TNormalText &Normal, int Distance) const;
    void ScanBucket(qsizetype Length, const TQuery &Query, TResults &Results) const;
    bool Excluded(int Slot, int Exclude) const
    {
        const TSuggestion &S = Items[size_t(Slot)].Suggestion;
        return S.Source == TSuggestionSource::Project && S.Global == Exclude;
    }
};

namespace {

void EraseValue(std::vector<int> &Slots, int Slot)
{
    std::erase(Slots, Slot);
}

// The slots kept under Key, read in place: QHash::value would copy them, in
// a function that may not throw.
const std::vector<int> &SlotsOf(const QHash<QString, std::vector<int>> &Hash, const QString &Key)
{
    static const std::vector<int> None;
    const auto At = Hash.constFind(Key);
    return At == Hash.constEnd() ? None : *At;
}

} // namespace

int TMemoryIndex::TData::Insert(TItem &&Item)
{
    int Slot;
    if (FreeSlots.empty()) {
        Slot = int(Items.size());
        Items.emplace_back();
    } else {
        Slot = FreeSlots.back();
        FreeSlots.pop_back();
    }
    const qsizetype Length = Item.Normal.Text.size();
    if (size_t(Length) >= Buckets.size())
        Buckets.resize(size_t(Length) + 1);
    Buckets[size_t(Length)].push_back(
        {Slot, HistogramOf(Item.Normal.Text),
         quint16(std::min<qsizetype>(Item.Normal.Numbers.size(), 0xFFFF)),
         quint16(std::min<qsizetype>(Item.Normal.Placeholders.size(), 0xFFFF))});
    ByNative[Item.Suggestion.Native].push_back(Slot);
    ByNormal[Item.Normal.Text].push_back(Slot);
    Item.Order = NextOrder++;
    Items[size_t(Slot)] = std::move(Item);
    ++Count;
    return Slot;
}

void TMemoryIndex::TData::Remove(int Slot)
{
    TItem &Item = Items[size_t(Slot)];
    std::vector<TBucketEntry> &Bucket = Buckets[size_t(Item.Normal.Text.size())];
    const auto Found =
        std::find_if(Bucket.begin(), Bucket.end(), [Slot](const TBucketEntry &E) { return E.Slot == Slot; });
    *Found = Bucket.back();
    Bucket.pop_back();
    EraseValue(ByNative[Item.Suggestion.Native], Slot);
    if (ByNative[Item.Suggestion.Native].empty())
        ByNative.remove(Item.Suggestion.Native);
    EraseValue(ByNormal[Item.Normal.Text], Slot);
    if (ByNormal[Item.Normal.Text].empty())
        ByNormal.remove(Item.Normal.Text);
    Item = TItem();
    FreeSlots.push_back(Slot);
    --Count;
}

TCandidate TMemoryIndex::TData::Score(int Slot, QStringView Query, const TNormalText &Normal,
                                      int Distance) const
{
    const TItem &Item = Items[size_t(Slot)];
    return CandidateOf(Item, Normal,
                       ScoreMatch(Query, Normal, Item.Suggestion.Native, Item.Normal, Distance));
}

namespace {

// The largest distance at which a text of length Other can still reach
// Threshold against one of length Own, numbers and placeholders aside; -1
// when none can. PercentAtMost falls as the distance grows.
int DistanceWithin(qsizetype Own, qsizetype Other, int Threshold)
{
    const qsizetype Longest = std::max(Own, Other);
    if (Longest == 0)
        return PercentAtMost(Own, Other, 0, 0) >= Threshold ? std::numeric_limits<int>::max() : -1;
    int Distance = std::clamp(DistanceAtMost(Longest, Threshold, 0), -1, int(Longest));
    while (Distance >= 0 && PercentAtMost(Own, Other, Distance, 0) < Threshold)
        --Distance;
    while (Distance < Longest && PercentAtMost(Own, Other, Distance + 1, 0) >= Threshold)
        ++Distance;
    return Distance;
}

} // namespace

// Equal normal texts were scored from the hash and are left out here. The
// bound on the character counts alone rules out most entries, so it goes
// first, against a distance worked out once for the threshold.
void TMemoryIndex::TData::ScanBucket(qsizetype Length, const TQuery &Query, TResults &Results) const
{
    const qsizetype Own = Query.Normal.Text.size();
    const qsizetype Longest = std::max(Own, Length);
    int Threshold = Results.Threshold();
    int Within = DistanceWithin(Own, Length, Threshold);
    for (const TBucketEntry &Entry : Buckets[size_t(Length)]) {
        if (Threshold != Results.Threshold()) {
            Threshold = Results.Threshold();
            Within = DistanceWithin(Own, Length, Threshold);
        }
        const int AtLeast =
            std::max(DistanceAtLeast(Query.Histogram, Entry.Histogram), Length == Own ? 1 : 0);
        if (AtLeast > Within)
            continue;
        const int Differences = CountDifference(Query.Normal.Numbers.size(), Entry.Numbers) +
                                CountDifference(Query.Normal.Placeholders.size(), Entry.Placeholders);
        if (PercentAtMost(Own, Length, AtLeast, Differences) < Results.Threshold() ||
            Excluded(Entry.Slot, Query.Exclude))
            continue;
        const TItem &Item = Items[size_t(Entry.Slot)];
        if (Length == Own && Item.Normal.Text == Query.Normal.Text)
            continue;
        const int Limit = DistanceAtMost(Longest, Results.Threshold(), Differences);
        if (const int Distance = Query.Pattern().DistanceTo(Item.Normal.Text, Limit); Distance <= Limit)
            Results.Offer(Score(Entry.Slot, Query.Native, Query.Normal, Distance));
    }
}

TMemoryIndex::TMemoryIndex() : FData(std::make_unique<TData>())
{
}
TMemoryIndex::~TMemoryIndex() = default;
TMemoryIndex::TMemoryIndex(TMemoryIndex &&) noexcept = default;
TMemoryIndex &TMemoryIndex::operator=(TMemoryIndex &&) noexcept = default;

void TMemoryIndex::Clear()
{
    *FData = TData();
}

qsizetype TMemoryIndex::Count() const
{
    return FData->Count;
}

void TMemoryIndex::Add(const TMemoryEntry &Entry)
{
    FData->Insert(ItemOf(Entry, 0));
}

void TMemoryIndex::SetProjectString(int Global, const QString &Native, const QString &Translation,
                                    const QString &Group)
{
    if (const auto Found = FData->ProjectSlots.constFind(Global); Found != FData->ProjectSlots.constEnd()) {
        FData->Remove(*Found);
        FData->ProjectSlots.erase(Found);
    }
    if (Translation.isEmpty())
        return;
    TItem Item = ItemOf({Native, Translation, QString(), QString(), Group, QString(), QDateTime()}, 0);
    Item.Suggestion.Source = TSuggestionSource::Project;
    Item.Suggestion.Global = Global;
    FData->ProjectSlots.insert(Global, FData->Insert(std::move(Item)));
}

std::vector<TSuggestion> TMemoryIndex::Lookup(QStringView Native, int MaxResults, int MinPercent,
                                              int ExcludeGlobal) const
{
    if (MaxResults <= 0)
        return {};
    const TNormalText Normal = NormalizeForMatch(Native);
    TResults Results(MaxResults, MinPercent);
    for (const int Slot : SlotsOf(FData->ByNormal, Normal.Text))
        if (!FData->Excluded(Slot, ExcludeGlobal))
            Results.Offer(FData->Score(Slot, Native, Normal, 0));
    const TQuery Query{Native, Normal, HistogramOf(Normal.Text), ExcludeGlobal};
    const qsizetype Own = Query.Normal.Text.size();
    const qsizetype Buckets = qsizetype(FData->Buckets.size());
    // Outward by length; a side ends for good when its lengths cannot reach
    // the threshold, which only rises. Of the query's own length only texts
    // other than its own are left, at a distance of at least one.
    bool Shorter = true;
    bool Longer = true;
    for (qsizetype Step = 0; Shorter || Longer; ++Step) {
        Shorter = Shorter && Own - Step >= 0 &&
                  PercentAtMost(Own, Own - Step, int(std::max<qsizetype>(Step, 1)), 0) >= Results.Threshold();
        if (Shorter && Own - Step < Buckets)
            FData->ScanBucket(Own - Step, Query, Results);
        if (Step == 0)
            continue;
        Longer = Longer && Own + Step < Buckets &&
                 PercentAtMost(Own, Own + Step, int(Step), 0) >= Results.Threshold();
        if (Longer)
            FData->ScanBucket(Own + Step, Query, Results);
    }
    return Results.Take();
}

QString TMemoryIndex::ExactTranslation(QStringView Native) const
{
    const TItem *Newest = nullptr;
    // Project strings are being translated now: newer than any memory entry.
    const auto Newer = [](const TItem &A, const TItem &B) {
        const bool AProject = A.Suggestion.Source == TSuggestionSource::Project;
        if (AProject != (B.Suggestion.Source == TSuggestionSource::Project))
            return AProject;
        return A.DateKey != B.DateKey ? A.DateKey > B.DateKey : A.Order > B.Order;
    };
    for (const int Slot : SlotsOf(FData->ByNative, Native.toString())) {
        const TItem &Item = FData->Items[size_t(Slot)];
        if (!Item.Suggestion.Translation.isEmpty() && (!Newest || Newer(Item, *Newest)))
            Newest = &Item;
    }
    return Newest ? Newest->Suggestion.Translation : QString();
}

std::vector<TSuggestion> LookupByFullScan(const std::vector<TMemoryEntry> &Entries, QStringView Native,
                                          int MaxResults, int MinPercent)
{
    if (MaxResults <= 0)
        return {};
    const TNormalText Normal = NormalizeForMatch(Native);
    TResults Results(MaxResults, MinPercent);
    for (size_t I = 0; I < Entries.size(); ++I) {
        const TItem Item = ItemOf(Entries[I], qint64(I));
        Results.Offer(
            CandidateOf(Item, Normal, ScoreMatch(Native, Normal, Item.Suggestion.Native, Item.Normal)));
    }
    return Results.Take();
}
