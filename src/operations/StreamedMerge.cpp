// Of the old project only what the merge carries is kept: per record its
// hashes, its translated mark and the stored bytes of its native text and
// translation, all in one arena. The newer project is walked once and each
// record written as it comes; stored texts that are already in the writer's
// form are copied, the rest decoded and written as the writer writes them.
// Only the texts the counts need are decoded: the dropped strings with a
// translation and the new strings, once the walk has shown which they are.
#include "StreamedMerge.h"

#include "MemoryEntry.h"
#include "MergeReport.h"
#include "model/EKorlaneError.h"
#include "model/TLngProjectDB.h"
#include "storage/RegularRecordWalk.h"
#include "storage/TLngProjectDBFile.h"
#include "storage/TLngProjectReader.h"
#include "storage/TLngProjectWriter.h"
#include "storage/TXMLFileLines.h"

#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The walks check the texts in the writer's order as they scan them.
bool IsWrittenForm(const TEntryFields &Fields, RecordItem::TIndex Item)
{
    return Fields.WrittenForm[Item] || StoredText::IsWrittenForm(Fields.Stored[Item]);
}

// Where stored bytes were kept.
struct TKept
{
    qint64 At = 0;
    qint64 Size = 0;
    // Whether they are what the writer writes of their text.
    bool WrittenForm = false;
};

// Stored bytes one behind the other, in room for a whole file taken at once:
// its pages cost memory only once written, and nothing ever moves.
class TByteArena
{
public:
    explicit TByteArena(const QString &FileName)
        : FRoom(QFileInfo(FileName).size()), FData(new char[size_t(FRoom)])
    {
    }

    // False when the room is used up: the file grew while it was read.
    bool Keep(const TEntryFields &Fields, RecordItem::TIndex Item, TKept &Kept)
    {
        const QByteArrayView Bytes = Fields.Stored[Item];
        if (Bytes.size() > FRoom - FUsed)
            return false;
        if (!Bytes.isEmpty())
            memcpy(FData.get() + FUsed, Bytes.data(), size_t(Bytes.size()));
        Kept = {FUsed, Bytes.size(), IsWrittenForm(Fields, Item)};
        FUsed += Bytes.size();
        return true;
    }

    QByteArrayView View(TKept Kept) const { return QByteArrayView(FData.get() + Kept.At, Kept.Size); }
    QString Text(TKept Kept) const { return StoredText::Decode(View(Kept)); }

private:
    const qint64 FRoom;
    const std::unique_ptr<char[]> FData;
    qint64 FUsed = 0;
};

// What the merge carries of an old string.
struct TOldString
{
    quint64 ValueCRC;
    quint32 OwnerCRC;
    bool Translated;
    // The first old string with the same hashes, maybe this one.
    int First;
    TKept Native;
    TKept Translation;
};

// The first old string of each pair of hashes, as the database finds it:
// open addressing in a table of at least twice as many slots.
class TFirstByHashes
{
public:
    explicit TFirstByHashes(std::vector<TOldString> &Strings) : FStrings(Strings)
    {
        size_t Size = 16;
        while (Size < Strings.size() * 2)
            Size *= 2;
        FSlots.assign(Size, -1);
        FMask = Size - 1;
        for (size_t I = 0; I < Strings.size(); ++I) {
            int &Slot = FSlots[Position(Strings[I].ValueCRC, Strings[I].OwnerCRC)];
            if (Slot < 0)
                Slot = int(I);
            Strings[I].First = Slot;
        }
    }

    // -1 when no old string has the hashes.
    int Find(quint64 ValueCRC, quint32 OwnerCRC) const { return FSlots[Position(ValueCRC, OwnerCRC)]; }

private:
    size_t Position(quint64 ValueCRC, quint32 OwnerCRC) const
    {
        quint64 Mixed = (ValueCRC ^ (quint64(OwnerCRC) * 0x9E3779B97F4A7C15ull)) * 0xD6E8FEB86659FD93ull;
        size_t At = size_t(Mixed ^ (Mixed >> 32)) & FMask;
        for (;;) {
            const int Slot = FSlots[At];
            if (Slot < 0 ||
                (FStrings[size_t(Slot)].ValueCRC == ValueCRC && FStrings[size_t(Slot)].OwnerCRC == OwnerCRC))
                return At;
            At = (At + 1) & FMask;
        }
    }

    const std::vector<TOldString> &FStrings;
    std::vector<int> FSlots;
    size_t FMask = 0;
};

class TOldProject
{
public:
    explicit TOldProject(const QString &FileName) : FArena(FileName) {}
    // False when the file is not one to stream.
    bool Read(const QString &FileName);

    std::vector<TOldString> Strings;
    TLngMetadata Metadata;
    std::unique_ptr<TFirstByHashes> First;
    const TByteArena &Arena() const { return FArena; }

private:
    TByteArena FArena;
};

bool TOldProject::Read(const QString &FileName)
{
    TGroupOrder Order;
    TRegularRecordWalk Walk;
    Walk.WrittenFormItems = 1u << RecordItem::OValue | 1u << RecordItem::TValue;
    const bool Regular = Walk.Run(FileName, [&](const TEntryFields &Fields) {
        TOldString &String = Strings.emplace_back(
            TOldString{Fields.ValueCRC, Fields.OwnerCRC, IsSet(Fields, RecordItem::Translated), -1, {}, {}});
        return Order.Follows(Fields) && FArena.Keep(Fields, RecordItem::OValue, String.Native) &&
               FArena.Keep(Fields, RecordItem::TValue, String.Translation);
    });
    if (!Regular)
        return false;
    Metadata = StoredMetadata(Walk.Head(), TLngProjectDB().Metadata());
    First = std::make_unique<TFirstByHashes>(Strings);
    return true;
}

// Numbers and flags as the writer formats them; a number's view lasts until
// the next one is formatted.
class TNumbers
{
public:
    QByteArrayView operator()(quint64 Value)
    {
        const auto Result = std::to_chars(FDigits, FDigits + sizeof FDigits, Value);
        return QByteArrayView(FDigits, Result.ptr - FDigits);
    }
    static QByteArrayView Flag(bool Value) { return Value ? QByteArrayView("1") : QByteArrayView("0"); }

private:
    char FDigits[20];
};

// The newer project's records, merged, into the output as they come.
class TMergeOutput
{
public:
    TMergeOutput(const TOldProject &Old, const QString &NewFile, const QString &OutFile)
        : FOld(Old), FOutFile(OutFile), FNewTexts(NewFile), FTaken(Old.Strings.size())
    {
    }

    bool Add(const TEntryFields &Fields, const TRegularRecordWalk &Walk);
    void Commit() { FLines->Commit(); }
    TMergeCounts Counts() const;

private:
    int SourceOf(const TEntryFields &Fields);
    void Begin(const TRegularRecordWalk &Walk);
    void Write(const TEntryFields &Fields, const TOldString *Source);
    void WriteText(const TEntryFields &Fields, RecordItem::TIndex Item);
    void WriteText(RecordItem::TIndex Item, TKept Old);
    void WriteText(RecordItem::TIndex Item, QByteArrayView Stored, bool WrittenForm);

    const TOldProject &FOld;
    const QString FOutFile;
    std::optional<TXMLFileLines> FLines;
    TGroupOrder FOrder;
    int FGroups = 0;
    QByteArray FGroupStored;
    char FEntryName[6 + 20] = {'E', 'n', 't', 'r', 'y', '-'};
    quint64 FNumber = 0;
    TNumbers FNumbers;
    // The native texts of the strings without a source, for the counts.
    TByteArena FNewTexts;
    std::vector<TKept> FNewNatives;
    std::vector<bool> FTaken;
    qsizetype FKept = 0;
    // The old string the last one met, for the next guess.
    int FOldAt = -1;
};

bool TMergeOutput::Add(const TEntryFields &Fields, const TRegularRecordWalk &Walk)
{
    if (!FOrder.Follows(Fields))
        return false;
    if (!FLines)
        Begin(Walk);
    if (FOrder.Groups() != FGroups) {
        FGroups = FOrder.Groups();
        FGroupStored = StoredText::Escape(FOrder.GroupName()).toUtf8();
    }
    const int Source = SourceOf(Fields);
    if (Source >= 0) {
        FTaken[size_t(Source)] = true;
        ++FKept;
    } else if (!FNewTexts.Keep(Fields, RecordItem::OValue, FNewNatives.emplace_back())) {
        return false;
    }
    Write(Fields, Source >= 0 ? &FOld.Strings[size_t(Source)] : nullptr);
    return true;
}

// A newer project mostly keeps the old one's order: the old string after
// the last one met is tried first, which spares most look-ups their cache
// misses.
int TMergeOutput::SourceOf(const TEntryFields &Fields)
{
    const size_t Next = size_t(FOldAt + 1);
    if (Next < FOld.Strings.size()) {
        const TOldString &Old = FOld.Strings[Next];
        if (Old.ValueCRC == Fields.ValueCRC && Old.OwnerCRC == Fields.OwnerCRC) {
            FOldAt = int(Next);
            return Old.First;
        }
    }
    const int Source = FOld.First->Find(Fields.ValueCRC, Fields.OwnerCRC);
    if (Source >= 0)
        FOldAt = Source;
    return Source;
}

// The head as the merge leaves it: the old project's metadata, the newer
// project's version.
void TMergeOutput::Begin(const TRegularRecordWalk &Walk)
{
    TLngMetadata Metadata = FOld.Metadata;
    Metadata.Version = StoredMetadata(Walk.Head(), TLngProjectDB().Metadata()).Version;
    FLines.emplace(FOutFile, TLngProjectDBFile::InitDefinition());
    TLngProjectWriter::WriteMetadata(*FLines, Metadata);
}

// A string found in the old project takes its native text, translation and
// translated mark; one not found is marked new.
void TMergeOutput::Write(const TEntryFields &Fields, const TOldString *Source)
{
    using namespace RecordItem;
    const QByteArrayView Number = FNumbers(FNumber++);
    memcpy(FEntryName + 6, Number.data(), size_t(Number.size()));
    FLines->BeginEntry(QByteArrayView(FEntryName, 6 + Number.size()));
    FLines->Item(Names[Group], FGroupStored);
    FLines->Item(Names[OValueHash], FNumbers(Fields.ValueCRC));
    FLines->Item(Names[OwnerHash], FNumbers(Fields.OwnerCRC));
    if (Source) {
        WriteText(OValue, Source->Native);
        WriteText(TValue, Source->Translation);
    } else {
        WriteText(Fields, OValue);
        WriteText(Fields, TValue);
    }
    FLines->Item(Names[Translated], TNumbers::Flag(Source ? Source->Translated : IsSet(Fields, Translated)));
    FLines->Item(Names[DoNotTranslate], TNumbers::Flag(IsSet(Fields, DoNotTranslate)));
    FLines->Item(Names[ProVersion], TNumbers::Flag(IsSet(Fields, ProVersion)));
    FLines->Item(Names[NewValue], TNumbers::Flag(!Source || IsSet(Fields, NewValue)));
    WriteText(Fields, Comment);
    FLines->EndEntry();
}

void TMergeOutput::WriteText(const TEntryFields &Fields, RecordItem::TIndex Item)
{
    WriteText(Item, Fields.Stored[Item], IsWrittenForm(Fields, Item));
}

// The old texts were looked at as they were read, while in the cache.
void TMergeOutput::WriteText(RecordItem::TIndex Item, TKept Old)
{
    WriteText(Item, FOld.Arena().View(Old), Old.WrittenForm);
}

void TMergeOutput::WriteText(RecordItem::TIndex Item, QByteArrayView Stored, bool WrittenForm)
{
    if (WrittenForm)
        FLines->Item(RecordItem::Names[Item], Stored);
    else
        FLines->TextItem(RecordItem::Names[Item], StoredText::Decode(Stored));
}

// As the merge report counts: an old string is dropped when no string took
// its hashes' first string; a new string is changed when it is a rewording
// of a dropped one, which then no longer counts as dropped.
TMergeCounts TMergeOutput::Counts() const
{
    const std::vector<TOldString> &Old = FOld.Strings;
    std::vector<bool> Dropped(Old.size());
    TDroppedStrings Index;
    for (size_t I = 0; I < Old.size(); ++I) {
        Dropped[I] = !FTaken[I] && !FTaken[size_t(Old[I].First)];
        if (!Dropped[I])
            continue;
        const QString Translation = FOld.Arena().Text(Old[I].Translation);
        const QString Native = FOld.Arena().Text(Old[I].Native);
        if (HasOwnTranslation(Native, Translation, Old[I].Translated))
            Index.Add(int(I), Native, Translation);
    }
    TMergeCounts Counts;
    Counts.Kept = FKept;
    for (const TKept &Native : FNewNatives) {
        const std::optional<TSuggestion> Best = Index.RewordedAs(FNewTexts.Text(Native));
        ++(Best ? Counts.Changed : Counts.New);
        if (Best)
            Dropped[size_t(Best->Global)] = false;
    }
    Counts.Dropped = std::count(Dropped.begin(), Dropped.end(), true);
    return Counts;
}

} // namespace

std::optional<TMergeCounts> StreamMerge(const QString &OldFile, const QString &NewFile,
                                        const QString &OutFile)
{
    TOldProject Old(OldFile);
    if (!Old.Read(OldFile))
        return std::nullopt;
    TMergeOutput Output(Old, NewFile, OutFile);
    try {
        TRegularRecordWalk Walk;
        // Of most records only the comment is copied: the texts come from
        // the old project.
        Walk.WrittenFormItems = 1u << RecordItem::Comment;
        if (!Walk.Run(NewFile, [&](const TEntryFields &Fields) { return Output.Add(Fields, Walk); }))
            return std::nullopt;
        Output.Commit();
    } catch (const EFileError &) {
        // The output could not be written: the loaded way tells why, after
        // any error of its inputs.
        return std::nullopt;
    }
    return Output.Counts();
}
