#include "TFilterIndex.h"

#include "model/TLngProjectDB.h"
#include "storage/TWorker.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Texts of one string are apart by a byte no ASCII needle holds.
constexpr char Separator = '\0';

char ByteOf(char16_t Folded)
{
    // Other characters keep their low seven bits under a set top bit, so they never pass for ASCII
    // but can share a byte: U+00E9 and U+0169 both give 0xE9.
    return char(Folded < 0x80 ? Folded : 0x80 | (Folded & 0x7F));
}

// Bytes readable past the last string, so a search reads whole blocks.
constexpr size_t Padding = 16;

// Below this many strings a second thread costs more than it saves.
constexpr size_t SplitFrom = 20000;

#if defined(__SSE2__)
// Sixteen places at once are tried by their first and last byte, and only
// where both agree is the rest compared (Mula's SIMD-friendly search):
// a needle's first byte alone recurs every few bytes in a text.
bool Holds(const char *Data, size_t Length, const std::string &Needle)
{
    const size_t N = Needle.size();
    // Without this, Length - N would wrap around. The needle must not be empty, as front() and
    // back() are read.
    if (Length < N)
        return false;
    const __m128i First = _mm_set1_epi8(Needle.front());
    const __m128i Last = _mm_set1_epi8(Needle.back());
    const size_t Final = Length - N; // the last place a match can start
    for (size_t At = 0; At <= Final; At += 16) {
        const __m128i Starts = _mm_loadu_si128(reinterpret_cast<const __m128i *>(Data + At));
        // At + N - 1 is at most the string's last byte, so this load runs up to 15 bytes beyond
        // it, which Padding covers for the last string.
        const __m128i Ends = _mm_loadu_si128(reinterpret_cast<const __m128i *>(Data + At + N - 1));
        unsigned Mask = unsigned(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(Starts, First), _mm_cmpeq_epi8(Ends, Last))));
        // Drops places after Final, where a match would run into the next string: with Final - At
        // = 3 the mask keeps bits 0 to 3.
        if (Final - At < 15)
            Mask &= (2u << (Final - At)) - 1;
        for (; Mask != 0; Mask &= Mask - 1)
            if (N <= 2 ||
                std::memcmp(Data + At + unsigned(__builtin_ctz(Mask)) + 1, Needle.data() + 1, N - 2) == 0)
                return true;
    }
    return false;
}
#else
bool Holds(const char *Data, size_t Length, const std::string &Needle)
{
    return std::string_view(Data, Length).find(Needle) != std::string_view::npos;
}
#endif

// A bit per letter and per digit; the other bytes share the rest.
int KindOf(char Byte)
{
    const auto B = quint8(Byte);
    if (B >= 'a' && B <= 'z')
        return B - 'a';
    if (B >= '0' && B <= '9')
        return 26 + (B - '0');
    // Bytes from 0x80 share bits 36 to 51 and the remaining ones 52 to 63, so a space (32) gets 52
    // + 8 = 60.
    return B >= 0x80 ? 36 + (B & 15) : 52 + B % 12;
}

bool HasOwnKind(char Byte)
{
    return KindOf(Byte) < 36;
}

// The kind of each byte as a bit, so a text's kinds cost a load and an or a byte.
const std::array<quint64, 256> KindBits = [] {
    std::array<quint64, 256> Bits{};
    for (int B = 0; B < 256; ++B)
        Bits[size_t(B)] = quint64(1) << KindOf(char(B));
    return Bits;
}();

// Writes Text folded, a byte a unit, to Out; gives the kinds of its bytes.
quint64 FoldInto(char *Bytes, const QString &Text)
{
    const qsizetype Size = Text.size();
    auto *Out = reinterpret_cast<quint8 *>(Bytes);
    const char16_t *In = reinterpret_cast<const char16_t *>(Text.constData());
    quint64 Kinds = 0;
    const auto FoldEach = [&](qsizetype From, qsizetype To) {
        for (qsizetype I = From; I < To; ++I) {
            Out[I] = quint8(ByteOf(FoldUnit(In[I])));
            Kinds |= KindBits[Out[I]];
        }
    };
    qsizetype I = 0;
#if defined(__SSE2__)
    // Eight ASCII units at a time: A to Z are the only ones that fold.
    const __m128i NotAscii = _mm_set1_epi16(short(0xFF80));
    const __m128i BeforeA = _mm_set1_epi16('A' - 1);
    const __m128i AfterZ = _mm_set1_epi16('Z' + 1);
    const __m128i Lower = _mm_set1_epi16(0x20);
    for (; I + 8 <= Size; I += 8) {
        const __m128i Units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(In + I));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(Units, NotAscii), _mm_setzero_si128())) !=
            0xFFFF) {
            FoldEach(I, I + 8);
            continue;
        }
        const __m128i Upper = _mm_and_si128(_mm_cmpgt_epi16(Units, BeforeA), _mm_cmplt_epi16(Units, AfterZ));
        const __m128i Folded = _mm_add_epi16(Units, _mm_and_si128(Upper, Lower));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(Out + I), _mm_packus_epi16(Folded, Folded));
        for (int K = 0; K < 8; ++K)
            Kinds |= KindBits[Out[I + K]];
    }
#endif
    FoldEach(I, Size);
    return Kinds;
}

} // namespace

char16_t FoldUnit(char16_t C)
{
    static const std::unique_ptr<char16_t[]> Table = [] {
        auto Folded = std::make_unique<char16_t[]>(0x10000);
        // The counter is wider than 16 bits because a char16_t would wrap before reaching 0x10000
        // and loop forever.
        for (char32_t U = 0; U < 0x10000; ++U)
            Folded[U] = char16_t(QChar::toCaseFolded(U));
        return Folded;
    }();
    return Table[C];
}

int UnitsFoldingTo(char16_t Folded, char16_t *Units, int Room)
{
    // The few units that fold to another, sorted by what they fold to.
    static const std::vector<std::pair<char16_t, char16_t>> Moved = [] {
        std::vector<std::pair<char16_t, char16_t>> Pairs;
        for (char32_t U = 0; U < 0x10000; ++U)
            if (FoldUnit(char16_t(U)) != U)
                Pairs.emplace_back(FoldUnit(char16_t(U)), char16_t(U));
        std::sort(Pairs.begin(), Pairs.end());
        return Pairs;
    }();
    int Count = 0;
    const auto Add = [&](char16_t Unit) {
        if (Count >= 0 && Count < Room)
            Units[Count++] = Unit;
        else
            Count = -1;
    };
    if (FoldUnit(Folded) == Folded)
        Add(Folded);
    for (auto It = std::lower_bound(Moved.begin(), Moved.end(), std::pair{Folded, char16_t(0)});
         It != Moved.end() && It->first == Folded; ++It)
        Add(It->second);
    return Count;
}

TFilterIndex::TProbe::TProbe(QStringView Folded)
{
    FUsable = !Folded.isEmpty();
    for (const QChar C : Folded) {
        FUsable = FUsable && !C.isSurrogate();
        // A null is not exact because it equals Separator and could match between two texts.
        FExact = FExact && C.unicode() != 0 && C.unicode() < 0x80;
        FBytes.push_back(ByteOf(C.unicode()));
        FKinds |= quint64(1) << KindOf(FBytes.back());
    }
    // For a single letter or digit the mask alone settles the answer, so Contains skips the byte
    // search.
    FKindsTell = FBytes.size() == 1 && HasOwnKind(FBytes.front());
}

std::vector<QString> TFilterIndex::TextsOf(const TLngProjectDB &DB)
{
    std::vector<QString> Texts;
    Texts.reserve(size_t(DB.ValueCount()) * 3);
    for (int Group = 0; Group < DB.GroupCount(); ++Group)
        for (const TLngItem *Item : DB.GetValue(quint32(Group))->Items) {
            // Each copied straight in: a list of three would copy each twice.
            Texts.push_back(Item->OValue);
            Texts.push_back(Item->TValue);
            Texts.push_back(Item->Comment);
        }
    return Texts;
}

// Where each string starts is known from the texts' lengths, so the two
// halves of a large project are folded at once, each into its own place.
std::optional<TFilterIndex> TFilterIndex::Build(const std::vector<QString> &Texts,
                                                const std::atomic<bool> &Stop)
{
    const size_t Strings = Texts.size() / 3;
    std::vector<quint32> Starts(Strings + 1, 0);
    size_t Length = 0;
    for (size_t String = 0; String < Strings; ++String) {
        for (size_t Part = 0; Part < 3; ++Part)
            Length += size_t(Texts[3 * String + Part].size());
        Length += 2; // the separators between the three
        if (Length > std::numeric_limits<quint32>::max())
            return std::nullopt;
        Starts[String + 1] = quint32(Length);
    }
    TFilterIndex Index;
    Index.FBytes = std::make_unique_for_overwrite<char[]>(Length + Padding);
    Index.FByteCount = Length + Padding;
    Index.FKinds.resize(Strings);
    char *const Bytes = Index.FBytes.get();
    const auto Fold = [&](size_t First, size_t Last) {
        for (size_t String = First; String < Last; ++String) {
            if ((String - First) % 1000 == 0 && Stop.load(std::memory_order_relaxed))
                return;
            char *Out = Bytes + Starts[String];
            quint64 Kinds = 0;
            for (size_t Part = 0; Part < 3; ++Part) {
                const QString &Text = Texts[3 * String + Part];
                if (Part > 0)
                    *Out++ = Separator;
                Kinds |= FoldInto(Out, Text);
                Out += Text.size();
            }
            Index.FKinds[String] = Kinds;
        }
    };
    const size_t Half = Strings / 2;
    RunSideBySide(
        Strings >= SplitFrom, [&] { Fold(0, Half); }, [&] { Fold(Half, Strings); });
    if (Stop.load(std::memory_order_relaxed))
        return std::nullopt;
    std::memset(Bytes + Length, Separator, Padding);
    Index.FStarts = std::move(Starts);
    Index.FChanged.assign(Strings, false);
    return Index;
}

TFilterIndex::TAnswer TFilterIndex::Contains(int Global, const TProbe &Probe) const
{
    if (FChanged[size_t(Global)])
        return TAnswer::Compare;
    if ((FKinds[size_t(Global)] & Probe.FKinds) != Probe.FKinds)
        return TAnswer::No;
    const quint32 Start = FStarts[size_t(Global)];
    if (!Probe.FKindsTell && !Holds(FBytes.get() + Start, FStarts[size_t(Global) + 1] - Start, Probe.FBytes))
        return TAnswer::No;
    return Probe.FExact ? TAnswer::Yes : TAnswer::Compare;
}

// Where a string starts is fetched first, and some strings later its texts.
void TFilterIndex::FetchAhead(const std::vector<int> &Globals, size_t Next) const
{
#if defined(__GNUC__)
    constexpr size_t Ahead = 8;
    if (Next + 2 * Ahead < Globals.size())
        __builtin_prefetch(&FStarts[size_t(Globals[Next + 2 * Ahead])]);
    if (Next + Ahead < Globals.size())
        __builtin_prefetch(FBytes.get() + FStarts[size_t(Globals[Next + Ahead])]);
#else
    Q_UNUSED(Globals);
    Q_UNUSED(Next);
#endif
}

void TFilterIndex::StringChanged(int Global)
{
    if (Global >= 0 && Global < Size())
        FChanged[size_t(Global)] = true;
}

size_t TFilterIndex::MemoryBytes() const
{
    return FByteCount + FStarts.capacity() * sizeof(quint32) + FKinds.capacity() * sizeof(quint64) +
           FChanged.capacity() / 8;
}
