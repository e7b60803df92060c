#include "TFilterIndex.h"

#include "model/TLngProjectDB.h"

#include <limits>
#include <memory>
#include <string_view>

namespace {

// Texts of one string are apart by a byte no ASCII needle holds.
constexpr char Separator = '\0';

char ByteOf(char16_t Folded)
{
    return char(Folded < 0x80 ? Folded : 0x80 | (Folded & 0x7F));
}

void AppendFolded(std::string &Bytes, const QString &Text)
{
    const size_t At = Bytes.size();
    Bytes.resize(At + size_t(Text.size()));
    char *Out = Bytes.data() + At;
    for (const QChar C : Text)
        *Out++ = ByteOf(FoldUnit(C.unicode()));
}

} // namespace

char16_t FoldUnit(char16_t C)
{
    static const std::unique_ptr<char16_t[]> Table = [] {
        auto Folded = std::make_unique<char16_t[]>(0x10000);
        for (char32_t U = 0; U < 0x10000; ++U)
            Folded[U] = char16_t(QChar::toCaseFolded(U));
        return Folded;
    }();
    return Table[C];
}

TFilterIndex::TProbe::TProbe(QStringView Folded)
{
    FUsable = !Folded.isEmpty();
    for (const QChar C : Folded) {
        FUsable = FUsable && !C.isSurrogate();
        FExact = FExact && C.unicode() != 0 && C.unicode() < 0x80;
        FBytes.push_back(ByteOf(C.unicode()));
    }
}

std::vector<QString> TFilterIndex::TextsOf(const TLngProjectDB &DB)
{
    std::vector<QString> Texts;
    Texts.reserve(size_t(DB.ValueCount()) * 3);
    for (int Group = 0; Group < DB.GroupCount(); ++Group)
        for (const TLngItem *Item : DB.GetValue(quint32(Group))->Items)
            Texts.insert(Texts.end(), {Item->OValue, Item->TValue, Item->Comment});
    return Texts;
}

std::optional<TFilterIndex> TFilterIndex::Build(const std::vector<QString> &Texts,
                                                const std::atomic<bool> &Stop)
{
    TFilterIndex Index;
    size_t Length = 0;
    for (const QString &Text : Texts)
        Length += size_t(Text.size()) + 1;
    if (Length > std::numeric_limits<quint32>::max())
        return std::nullopt;
    Index.FBytes.reserve(Length);
    Index.FStarts.reserve(Texts.size() / 3 + 1);
    for (size_t At = 0; At + 2 < Texts.size(); At += 3) {
        if (At % 3000 == 0 && Stop.load(std::memory_order_relaxed))
            return std::nullopt;
        for (size_t Part = 0; Part < 3; ++Part) {
            if (Part > 0)
                Index.FBytes.push_back(Separator);
            AppendFolded(Index.FBytes, Texts[At + Part]);
        }
        Index.FStarts.push_back(quint32(Index.FBytes.size()));
    }
    Index.FChanged.assign(size_t(Index.Size()), false);
    return Index;
}

TFilterIndex::TAnswer TFilterIndex::Contains(int Global, const TProbe &Probe) const
{
    if (FChanged[size_t(Global)])
        return TAnswer::Compare;
    const std::string_view Texts(FBytes.data() + FStarts[size_t(Global)],
                                 FStarts[size_t(Global) + 1] - FStarts[size_t(Global)]);
    if (Texts.find(Probe.FBytes) == std::string_view::npos)
        return TAnswer::No;
    return Probe.FExact ? TAnswer::Yes : TAnswer::Compare;
}

void TFilterIndex::StringChanged(int Global)
{
    if (Global >= 0 && Global < Size())
        FChanged[size_t(Global)] = true;
}

size_t TFilterIndex::MemoryBytes() const
{
    return FBytes.capacity() + FStarts.capacity() * sizeof(quint32) + FChanged.capacity() / 8;
}
