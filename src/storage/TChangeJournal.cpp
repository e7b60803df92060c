/*
 * Keeps the changes made to a project as framed, checksummed records in a file and plays them back
 * onto a project. The JournalRecord functions build record bodies, a kind byte followed by its
 * fields; TChangeJournalWriter puts them in frames behind a magic, a version byte and a header
 * frame. ParseJournal takes the frames apart again, and ReplayJournal applies the bodies in the
 * order they were written, since a text edit rests on the text left by the records before it. What
 * cannot be applied is noted in TEditChains, which then holds back edits that depend on it, and in
 * TSkippedTexts, which saves the translations for the caller. Each writing function has a reading
 * counterpart that must take the same fields in the same order.
 */
#include "TChangeJournal.h"

#include "model/StringHash.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTimeZone>
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <xxhash.h>
#include <zlib.h>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// The second version checks each frame's length with its body; a journal of
// the first version is still read.
const QByteArray MagicStem("KORLANE-JOURNAL", 15);
// The version byte stands straight behind the 15 characters of MagicStem and decides both what a
// frame's checksum covers and which header fields are read.
constexpr char Version1 = '\x01';
constexpr char Version2 = '\x02';
constexpr quint32 MaxRecordSize = 1u << 30;

quint32 Checksum(QByteArrayView Bytes)
{
    return quint32(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(Bytes.data()), uInt(Bytes.size())));
}

// Lowest byte first, whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
void PutUInt32(QByteArray &Out, quint32 Value)
{
    for (int Shift = 0; Shift < 32; Shift += 8)
        Out.append(char((Value >> Shift) & 0xFF));
}

quint32 GetUInt32(const char *At)
{
    quint32 Value = 0;
    // Starts at the highest byte, the last one stored. The cast to quint8 keeps a byte above 0x7F
    // from being sign-extended over the bits already gathered.
    for (int I = 3; I >= 0; --I)
        Value = (Value << 8) | quint8(At[I]);
    return Value;
}

// Length, body, CRC-32 of length and body: a frame of zeros (length 0, CRC
// 0) never checks out, as the CRC of four zero bytes is not 0.
QByteArray Frame(const QByteArray &Body)
{
    QByteArray Out;
    // Eight bytes go around the body: four of length and four of checksum.
    Out.reserve(Body.size() + 8);
    PutUInt32(Out, quint32(Body.size()));
    Out += Body;
    // The checksum is computed before its own bytes are appended, so it covers length and body: a
    // 10-byte body gives an 18-byte frame whose checksum covers the first 14.
    PutUInt32(Out, Checksum(Out));
    return Out;
}

// The body of one frame at Offset, advancing it; empty optional when the
// frame is cut short, empty (no record is) or its checksum fails. The first
// version's checksum covers the body alone.
std::optional<QByteArray> NextFrame(const QByteArray &Bytes, qsizetype &Offset, char Version)
{
    if (Bytes.size() - Offset < 8)
        return std::nullopt;
    const quint32 Size = GetUInt32(Bytes.constData() + Offset);
    // The eight bytes of length and checksum are taken off what is left before comparing: with 20
    // bytes left, a body of 12 still fits and one of 13 does not. This must come before the slices
    // below, which need their range to lie within Bytes.
    if (Size == 0 || Size > MaxRecordSize || qsizetype(Size) > Bytes.size() - Offset - 8)
        return std::nullopt;
    const QByteArrayView Checked = Version == Version1 ? QByteArrayView(Bytes).sliced(Offset + 4, Size)
                                                       : QByteArrayView(Bytes).sliced(Offset, 4 + Size);
    if (GetUInt32(Bytes.constData() + Offset + 4 + Size) != Checksum(Checked))
        return std::nullopt;
    QByteArray Body = Bytes.mid(Offset + 4, Size);
    // Offset moves only once the frame has checked out; a refused frame leaves it at its start.
    Offset += 8 + Size;
    return Body;
}

// What a crash leaves: the last record cut short, or a tail of zeros where
// the file system extended the file without its data, and nothing else.
bool OnlyATornTail(const QByteArray &Bytes, qsizetype Bad)
{
    if (Bytes.size() - Bad < 8)
        return true;
    // A length that reaches past the end of the file is what a record cut short looks like; one
    // above the limit is treated the same way.
    const quint32 Size = GetUInt32(Bytes.constData() + Bad);
    if (Size > MaxRecordSize || qsizetype(Size) > Bytes.size() - Bad - 8)
        return true;
    // A zero length means the zeros must begin at Bad itself. Otherwise the frame is there in full
    // with a wrong checksum, and only what follows it must be zero: with a length of 100 the scan
    // starts at Bad + 108. If the frame ends the file, the range is empty and the answer is true.
    const qsizetype End = Size == 0 ? Bad : Bad + 8 + qsizetype(Size);
    return std::all_of(Bytes.cbegin() + End, Bytes.cend(), [](char Byte) { return Byte == 0; });
}

// Looks past a record that does not check out at Bad: byte by byte for
// later records that do, each counted as a lost change. The checksums
// computed are bounded by a multiple of what is left, so a hostile file
// costs linear time; when the bound is reached the count is a lower one.
void MeasureDamage(const QByteArray &Bytes, qsizetype Bad, char Version, TJournalContents &Contents)
{
    // Sixteen times the bytes left plus 1 MiB: with 1 MiB left, up to 17 MiB may be checksummed.
    qint64 Budget = 16 * qint64(Bytes.size() - Bad) + (1 << 20);
    int Later = 0;
    bool Incomplete = false;
    for (qsizetype At = Bad + 1; Bytes.size() - At >= 8;) {
        const quint32 Size = GetUInt32(Bytes.constData() + At);
        // A length that cannot be a frame's costs no checksum, so it is passed over without
        // touching the budget.
        if (Size == 0 || Size > MaxRecordSize || qsizetype(Size) > Bytes.size() - At - 8) {
            ++At;
            continue;
        }
        // Charged before the checksum is computed, so the bound holds even when the next candidate
        // is a large one.
        Budget -= qint64(Size) + 4;
        if (Budget < 0) {
            Incomplete = true;
            break;
        }
        // NextFrame advances a copy. A frame that checks out is jumped over whole, so bytes inside
        // its body are not taken for further frames; otherwise the search goes on one byte later.
        qsizetype Next = At;
        if (NextFrame(Bytes, Next, Version)) {
            ++Later;
            At = Next;
        } else {
            ++At;
        }
    }
    // For a plain torn tail Contents is left without a damage position or a loss count;
    // ParseJournal has already set Torn.
    if (Later == 0 && !Incomplete && OnlyATornTail(Bytes, Bad))
        return;
    Contents.DamagedAt = Bad;
    // The record at Bad is one loss and each later frame found is another: a bad record followed
    // by three good ones gives 4.
    Contents.Lost = 1 + Later;
    Contents.LostAtLeast = Incomplete;
}

QByteArray Record(JournalRecord::TKind Kind, const std::function<void(QDataStream &)> &Fill)
{
    QByteArray Body;
    QDataStream Stream(&Body, QIODevice::WriteOnly);
    // The stream version is pinned so that strings and dates are encoded alike under any later Qt;
    // each reader of a body sets the same one.
    Stream.setVersion(QDataStream::Qt_6_0);
    // The kind comes first as a single byte, so that it can be read as Body[0] without decoding
    // the rest.
    Stream << quint8(Kind);
    Fill(Stream);
    return Body;
}

QDataStream &operator<<(QDataStream &Stream, const TStringRef &String)
{
    return Stream << String.Group << String.Position << String.OValueCRC << String.OwnerCRC;
}

QDataStream &operator>>(QDataStream &Stream, TStringRef &String)
{
    return Stream >> String.Group >> String.Position >> String.OValueCRC >> String.OwnerCRC;
}

// Shared by the Properties record, the whole-project snapshot and ProjectDigest: a change to these
// fields alters the format of the first two and also the digests stored in merge records.
void WriteProperties(QDataStream &Stream, const TLngProjectDB &DB)
{
    const TLngMetadata M = DB.Metadata();
    Stream << M.Code << M.Version.Major << M.Version.Minor << M.Version.High << M.Version.Low << M.Author
           << M.Name << M.Comment;
}

bool ReadProperties(QDataStream &Stream, TLngProjectDB &DB)
{
    TLngMetadata M;
    Stream >> M.Code >> M.Version.Major >> M.Version.Minor >> M.Version.High >> M.Version.Low >> M.Author >>
        M.Name >> M.Comment;
    // Checked before SetMetadata, so a record cut short leaves the project's properties as they
    // were.
    if (Stream.status() != QDataStream::Ok)
        return false;
    DB.SetMetadata(M);
    return true;
}

// The string a record names, or nullptr when the project has none that fits.
pLngItem Find(const TLngProjectDB &DB, const TStringRef &String)
{
    for (int G = 0; G < DB.GroupCount(); ++G) {
        const TLngGroup &Group = *DB.GetValue(quint32(G));
        if (Group.GroupName != String.Group)
            continue;
        // Position comes from the record and is signed; a negative one must be ruled out before
        // the cast to size_t turns it into a huge index. The first group of the name decides, and
        // no later group of the same name is tried.
        if (String.Position < 0 || size_t(String.Position) >= Group.Items.size())
            return nullptr;
        const pLngItem Item = Group.Items[size_t(String.Position)];
        // Both hashes must agree, so that a text does not land on another string that now stands
        // at this position.
        return Item->OValueCRC == String.OValueCRC && Item->OwnerCRC == String.OwnerCRC ? Item : nullptr;
    }
    return nullptr;
}

bool ReadWholeProject(QDataStream &Stream, TLngProjectDB &DB)
{
    // Built apart and swapped in at the end, so a snapshot that breaks off halfway leaves DB
    // untouched.
    TLngProjectDB Result;
    if (!ReadProperties(Stream, Result))
        return false;
    quint32 Count = 0;
    Stream >> Count;
    // The stream status ends the loop when Count promises more items than the record holds.
    for (quint32 I = 0; I < Count && Stream.status() == QDataStream::Ok; ++I) {
        QString Group;
        TLngItem Item;
        quint8 Flags = 0;
        Stream >> Group >> Item.OValueCRC >> Item.OwnerCRC >> Item.OValue >> Item.TValue >>
            Item.IsTranslated >> Flags >> Item.Comment;
        if (Stream.status() != QDataStream::Ok)
            return false;
        Result.AddValue(Group, Item.OValue, Item.TValue, Item.Comment, Item.OValueCRC, Item.OwnerCRC,
                        Item.IsTranslated, TLngFlags::FromByte(Flags));
    }
    if (Stream.status() != QDataStream::Ok)
        return false;
    DB.Swap(Result);
    return true;
}

// Texts of megabytes are compared a block at a time before the last block
// is narrowed down character by character.
qsizetype CommonStart(QStringView A, QStringView B)
{
    constexpr qsizetype Block = 256;
    const qsizetype Most = std::min(A.size(), B.size());
    qsizetype At = 0;
    // Counts in characters but compares in bytes, 512 to a block. The first block that differs
    // ends this loop, and the one below finds the exact place within it.
    while (Most - At >= Block && std::memcmp(A.data() + At, B.data() + At, Block * sizeof(QChar)) == 0)
        At += Block;
    while (At < Most && A[At] == B[At])
        ++At;
    return At;
}

qsizetype CommonEnd(QStringView A, QStringView B)
{
    constexpr qsizetype Block = 256;
    const qsizetype Most = std::min(A.size(), B.size());
    qsizetype Count = 0;
    // The same search from the back: Count is the number of equal characters at the end, so the
    // block compared starts Count + Block characters before the end of each text.
    while (Most - Count >= Block &&
           std::memcmp(A.data() + A.size() - Count - Block, B.data() + B.size() - Count - Block,
                       Block * sizeof(QChar)) == 0)
        Count += Block;
    while (Count < Most && A[A.size() - Count - 1] == B[B.size() - Count - 1])
        ++Count;
    return Count;
}

// The edit that turns Before into After: the longest common start is kept,
// then the longest common end of what is left.
struct TTextEdit
{
    qsizetype Position;
    qsizetype Removed;
    // A view into the text After, valid only as long as that text is.
    QStringView Inserted;
};

TTextEdit EditBetween(QStringView Before, QStringView After)
{
    const qsizetype Start = CommonStart(Before, After);
    // The end is sought only behind the common start, so the two cannot overlap. "the cat" to "the
    // big cat" has the start "the " (4) and the end "cat" (3), which gives position 4, 7 - 4 - 3 =
    // 0 characters removed and "big " inserted.
    const qsizetype End = CommonEnd(Before.sliced(Start), After.sliced(Start));
    return {Start, Before.size() - Start - End, After.sliced(Start, After.size() - Start - End)};
}

// A translation edit as read: the string, the length of the text it was
// made on, and what it does to that text.
struct TEditRecord
{
    TStringRef String;
    qint64 Length = 0;
    qint64 Position = 0;
    qint64 Removed = 0;
    QString Inserted;

    bool Read(QDataStream &Stream)
    {
        Stream >> String >> Length >> Position >> Removed >> Inserted;
        return Stream.status() == QDataStream::Ok;
    }
    // Applies the edit when Text is as long as the text it was made on and
    // the edit lies within it.
    bool ApplyTo(QString &Text) const
    {
        // The end is tested by subtraction because Position + Removed could overflow with values
        // read from a file. For a text of 7, removing 3 at position 4 fits (4 is not above 7 - 3),
        // while removing 4 there is refused.
        if (Length != Text.size() || Position < 0 || Removed < 0 || Position > Length - Removed)
            return false;
        Text.replace(Position, Removed, Inserted);
        return true;
    }
};

bool ReplayTranslationEdit(QDataStream &Stream, TLngProjectDB &DB)
{
    TEditRecord Edit;
    const pLngItem Item = Edit.Read(Stream) ? Find(DB, Edit.String) : nullptr;
    // The item's text is edited in place; when the edit does not fit, the text stays as it was and
    // the record counts as skipped.
    return Item != nullptr && Edit.ApplyTo(Item->TValue);
}

bool ReadMergeSource(QDataStream &Stream, TMergeSource &Source)
{
    Stream >> Source.File >> Source.Stamp.Size >> Source.Stamp.ModifiedNs >> Source.Stamp.Device >>
        Source.Stamp.Inode >> Source.ChosenFile >> Source.ResultDigest;
    return Stream.status() == QDataStream::Ok;
}

// The kept file must be the one kept, and the merge redone from it must
// give the project it gave.
bool ReplayMerge(QDataStream &Stream, TLngProjectDB &DB, const TRedoMerge &RedoMerge)
{
    TMergeSource Source;
    // Without a RedoMerge function no merge record applies. The stamp is compared before the merge
    // is redone, so a replaced or altered file is not merged at all.
    if (!RedoMerge || !ReadMergeSource(Stream, Source) || FileStampOf(Source.File) != Source.Stamp)
        return false;
    TLngProjectDB Merged;
    // DB is the input of the merge and takes the result only after the digest agrees, so later
    // records meet exactly the texts they were made on.
    if (!RedoMerge(Source.File, DB, Merged) || ProjectDigest(Merged) != Source.ResultDigest)
        return false;
    DB.Swap(Merged);
    return true;
}

// Applies one record body to DB and tells whether it did. An unknown kind, fields cut short or a
// string that does not fit give false, and the caller then treats the record as skipped.
bool Replay(const QByteArray &Body, TLngProjectDB &DB, const TRedoMerge &RedoMerge)
{
    QDataStream Stream(Body);
    Stream.setVersion(QDataStream::Qt_6_0);
    quint8 Kind = 0;
    Stream >> Kind;
    TStringRef String;
    switch (Kind) {
    case JournalRecord::Translation: {
        QString TValue;
        Stream >> String >> TValue;
        // The status is checked before the search, so a half-read reference is not looked up.
        const pLngItem Item = Stream.status() == QDataStream::Ok ? Find(DB, String) : nullptr;
        if (Item == nullptr)
            return false;
        Item->TValue = TValue;
        return true;
    }
    case JournalRecord::Completion: {
        bool Complete = false;
        Stream >> String >> Complete;
        const pLngItem Item = Stream.status() == QDataStream::Ok ? Find(DB, String) : nullptr;
        if (Item == nullptr)
            return false;
        SetCompletion(*Item, Complete);
        return true;
    }
    case JournalRecord::MarkAllCompleted:
        DB.MarkAllCompleted();
        return true;
    case JournalRecord::Properties:
        return ReadProperties(Stream, DB);
    case JournalRecord::WholeProject:
        return ReadWholeProject(Stream, DB);
    case JournalRecord::TranslationEdit:
        return ReplayTranslationEdit(Stream, DB);
    case JournalRecord::Merge:
        return ReplayMerge(Stream, DB, RedoMerge);
    default:
        return false;
    }
}

// Whether a record of Kind changes one string (and is replayed when the
// project file was changed by another program since).
bool NamesAString(quint8 Kind)
{
    // These kinds carry a position and both hashes, which Find can test against a changed project;
    // the others act on the project as a whole and have nothing to test it by.
    return Kind == JournalRecord::Translation || Kind == JournalRecord::Completion ||
           Kind == JournalRecord::TranslationEdit;
}

using TStringKey = std::tuple<QString, qint32, quint64, quint32>;

// The tuple supplies the ordering that std::set and std::map need; TStringRef is turned into it
// for look-up only.
TStringKey KeyOf(const TStringRef &String)
{
    return {String.Group, String.Position, String.OValueCRC, String.OwnerCRC};
}

// An edit is made on the text the records before it left. Once a string's
// text is not that (its whole text or an edit of it was skipped, or a
// snapshot was), a later edit could fit by length alone and garble it: the
// string's edits are skipped until a whole text of it applies again.
class TEditChains
{
public:
    bool Allows(const QByteArray &Body) const
    {
        const std::optional<TStringKey> Key = StringOf(Body);
        // Only edits are ever held back. An edit whose string cannot be read passes here and is
        // then refused by Replay.
        if (Kind(Body) != JournalRecord::TranslationEdit || !Key)
            return true;
        // After a skipped snapshot or merge each string counts as broken except those given a
        // whole text since; otherwise only the strings listed as broken do.
        return FAllBroken ? FRebased.count(*Key) > 0 : FBroken.count(*Key) == 0;
    }
    void Applied(const QByteArray &Body)
    {
        if (ReplacesAll(Body)) {
            // An applied snapshot or merge gives the whole project the texts that later edits were
            // made on, so all earlier marks are void.
            FAllBroken = false;
            FBroken.clear();
            FRebased.clear();
        } else if (const std::optional<TStringKey> Key = StringOf(Body);
                   Key && Kind(Body) == JournalRecord::Translation) {
            // Both sets are updated whichever of them is in use at the moment. An applied edit
            // needs no mark: it was let through only because its string's chain was whole.
            FBroken.erase(*Key);
            FRebased.insert(*Key);
        }
    }
    void Skipped(const QByteArray &Body)
    {
        if (ReplacesAll(Body)) {
            FAllBroken = true;
            // A text that applied before this snapshot is not what edits after the snapshot were
            // made on, so the exceptions start anew.
            FRebased.clear();
        } else if (const std::optional<TStringKey> Key = StringOf(Body);
                   Key && (Kind(Body) == JournalRecord::Translation ||
                           Kind(Body) == JournalRecord::TranslationEdit)) {
            // A skipped completion record does not get here, as it leaves the text alone and so
            // breaks no chain.
            FBroken.insert(*Key);
            FRebased.erase(*Key);
        }
    }

private:
    static quint8 Kind(const QByteArray &Body) { return Body.isEmpty() ? 0 : quint8(Body[0]); }
    static bool ReplacesAll(const QByteArray &Body)
    {
        return Kind(Body) == JournalRecord::WholeProject || Kind(Body) == JournalRecord::Merge;
    }
    // The key of the string named in Body, or nothing when the fields do not decode. A body of
    // another kind may happen to decode as well, so the callers look at the kind too.
    static std::optional<TStringKey> StringOf(const QByteArray &Body)
    {
        QDataStream Stream(Body);
        Stream.setVersion(QDataStream::Qt_6_0);
        quint8 Kind = 0;
        TStringRef String;
        Stream >> Kind >> String;
        if (Stream.status() != QDataStream::Ok)
            return std::nullopt;
        return KeyOf(String);
    }

    // While this is set FRebased decides, and while it is not FBroken does.
    bool FAllBroken = false;
    std::set<TStringKey> FBroken;
    std::set<TStringKey> FRebased;
};

// The translations of the skipped records, one entry a string with its last
// text: a skipped translation as typed, a skipped snapshot as the strings
// whose text differs from the project's (or, where the project has no such
// string, from the native text).
class TSkippedTexts
{
public:
    void Add(const QByteArray &Body, const TLngProjectDB &DB)
    {
        QDataStream Stream(Body);
        Stream.setVersion(QDataStream::Qt_6_0);
        quint8 Kind = 0;
        Stream >> Kind;
        if (Kind == JournalRecord::Translation) {
            TStringRef String;
            QString TValue;
            Stream >> String >> TValue;
            // The record holds only the native text's hash, so the native text is left empty for
            // Take to look up.
            if (Stream.status() == QDataStream::Ok)
                Put(String, QString(), TValue);
        } else if (Kind == JournalRecord::TranslationEdit) {
            // Typed on a text kept here, the edit keeps it as typed; on a
            // text the journal does not hold, there is nothing to keep.
            TEditRecord Edit;
            const auto At = Edit.Read(Stream) ? FIndex.find(KeyOf(Edit.String)) : FIndex.end();
            // An edit that does not fit the kept text leaves it unchanged, so the result of
            // ApplyTo needs no check.
            if (At != FIndex.end())
                Edit.ApplyTo(FTexts[At->second].TValue);
        } else if (Kind == JournalRecord::WholeProject) {
            TLngProjectDB Snapshot;
            // Compared with DB as it stands now, with the applied records before this one already
            // in it.
            if (ReadWholeProject(Stream, Snapshot))
                AddDifferences(Snapshot, DB);
        }
    }

    // The list, with the native texts the records do not hold looked up by
    // their hash in the project and in the journal's snapshots.
    std::vector<TSkippedText> Take(const TLngProjectDB &DB, const std::vector<QByteArray> &Records)
    {
        // The project is asked first, so a snapshot supplies only those native texts the project
        // does not have.
        FillNativeTexts(DB);
        for (const QByteArray &Body : Records) {
            // Decoding a snapshot builds a whole project, so it is done only while some native
            // text is still missing.
            if (Body.isEmpty() || quint8(Body[0]) != JournalRecord::WholeProject || !Missing())
                continue;
            QDataStream Stream(Body);
            Stream.setVersion(QDataStream::Qt_6_0);
            quint8 Kind = 0;
            Stream >> Kind;
            TLngProjectDB Snapshot;
            if (ReadWholeProject(Stream, Snapshot))
                FillNativeTexts(Snapshot);
        }
        // The list is moved out while FIndex keeps pointing into it, so this is the last call on
        // the object.
        return std::move(FTexts);
    }

private:
    void AddDifferences(const TLngProjectDB &Snapshot, const TLngProjectDB &DB)
    {
        QHash<QString, int> Groups;
        // Inserted from last to first: of several groups with one name the first overwrites the
        // others, the same group that Find settles on.
        for (int G = DB.GroupCount() - 1; G >= 0; --G)
            Groups.insert(DB.GetValue(quint32(G))->GroupName, G);
        for (int G = 0; G < Snapshot.GroupCount(); ++G) {
            const TLngGroup &Group = *Snapshot.GetValue(quint32(G));
            const auto Now = Groups.constFind(Group.GroupName);
            const TLngGroup *NowGroup = Now == Groups.cend() ? nullptr : DB.GetValue(quint32(*Now));
            for (size_t Position = 0; Position < Group.Items.size(); ++Position) {
                const TLngItem &Item = *Group.Items[Position];
                const TLngItem *Current = NowGroup != nullptr && Position < NowGroup->Items.size()
                                              ? NowGroup->Items[Position]
                                              : nullptr;
                const bool Fits = Current != nullptr && Current->OValueCRC == Item.OValueCRC &&
                                  Current->OwnerCRC == Item.OwnerCRC;
                if (Fits ? Current->TValue != Item.TValue : Item.TValue != Item.OValue)
                    Put({Group.GroupName, qint32(Position), Item.OValueCRC, Item.OwnerCRC}, Item.OValue,
                        Item.TValue);
            }
        }
    }

    void Put(const TStringRef &String, const QString &OValue, const QString &TValue)
    {
        // The size before push_back is the index the new entry will get. Indexes are kept rather
        // than pointers because the vector moves its entries as it grows.
        const auto [At, New] = FIndex.try_emplace(KeyOf(String), FTexts.size());
        if (New)
            FTexts.push_back({String, OValue, TValue});
        TSkippedText &Text = FTexts[At->second];
        // The latest text wins, while a native text once known is not replaced.
        Text.TValue = TValue;
        if (Text.OValue.isEmpty())
            Text.OValue = OValue;
    }

    bool Missing() const
    {
        return std::any_of(FTexts.begin(), FTexts.end(),
                           [](const TSkippedText &T) { return T.OValue.isEmpty(); });
    }

    void FillNativeTexts(const TLngProjectDB &DB)
    {
        for (TSkippedText &Text : FTexts) {
            int Group = 0;
            int Position = 0;
            if (Text.OValue.isEmpty() && DB.FindValue(DB.ValueIndex(Text.String.OValueCRC), Group, Position))
                Text.OValue = DB.GetValue(quint32(Group), quint32(Position))->OValue;
        }
    }

    std::vector<TSkippedText> FTexts;
    std::map<TStringKey, size_t> FIndex;
};

} // namespace

namespace JournalRecord {

// Holds the whole text, so it applies whatever the string's text was before; this is what lets
// edits of a string resume after a skipped record.
QByteArray OfTranslation(const TStringRef &String, const QString &TValue)
{
    return Record(Translation, [&](QDataStream &Stream) { Stream << String << TValue; });
}

QByteArray OfTranslationChange(const TStringRef &String, const QString &Before, const QString &After)
{
    const TTextEdit Edit = EditBetween(Before, After);
    // When the inserted part is all of After, nothing of the old text is kept and an edit would
    // save nothing, so the whole text is recorded. "cat" to "dog" takes this way, as does any
    // change to an empty text; "cat" to "cut" inserts only "u" and becomes an edit.
    if (Edit.Inserted.size() == After.size())
        return OfTranslation(String, After);
    return Record(TranslationEdit, [&](QDataStream &Stream) {
        // The casts fix the width at 64 bits, as TEditRecord reads it, since qsizetype is narrower
        // on 32-bit systems. The length of Before lets the replay refuse a text of another length.
        Stream << String << qint64(Before.size()) << qint64(Edit.Position) << qint64(Edit.Removed)
               << Edit.Inserted.toString();
    });
}

QByteArray OfCompletion(const TStringRef &String, bool Complete)
{
    return Record(Completion, [&](QDataStream &Stream) { Stream << String << Complete; });
}

QByteArray OfMarkAll()
{
    return Record(MarkAllCompleted, [](QDataStream &) {});
}

QByteArray OfProperties(const TLngProjectDB &DB)
{
    return Record(Properties, [&](QDataStream &Stream) { WriteProperties(Stream, DB); });
}

QByteArray OfMerge(const TMergeSource &Source)
{
    return Record(Merge, [&](QDataStream &Stream) {
        Stream << Source.File << Source.Stamp.Size << Source.Stamp.ModifiedNs << Source.Stamp.Device
               << Source.Stamp.Inode << Source.ChosenFile << Source.ResultDigest;
    });
}

QStringList KeptMergeFiles(const std::vector<QByteArray> &Records)
{
    QStringList Files;
    for (const QByteArray &Body : Records) {
        QDataStream Stream(Body);
        Stream.setVersion(QDataStream::Qt_6_0);
        quint8 Kind = 0;
        TMergeSource Source;
        Stream >> Kind;
        // A merge record that cannot be read in full is passed over; the files come in record
        // order.
        if (Kind == Merge && ReadMergeSource(Stream, Source))
            Files << Source.File;
    }
    return Files;
}

QByteArray OfWholeProject(const TLngProjectDB &DB)
{
    return Record(WholeProject, [&](QDataStream &Stream) {
        WriteProperties(Stream, DB);
        // ReadWholeProject reads exactly this many items, so the number must match what the loops
        // below write.
        Stream << quint32(DB.ValueCount());
        for (int G = 0; G < DB.GroupCount(); ++G) {
            const TLngGroup &Group = *DB.GetValue(quint32(G));
            // Items go out in group order and position order, because later records name a string
            // by its position in its group.
            for (const TLngItem *Item : Group.Items)
                Stream << Group.GroupName << Item->OValueCRC << Item->OwnerCRC << Item->OValue << Item->TValue
                       << Item->IsTranslated << Item->Flags.ToByte() << Item->Comment;
        }
    });
}

} // namespace JournalRecord

namespace {

// XXH3 of all parts one after another. A project is millions of small
// parts, so they are gathered into a buffer and hashed a buffer at a time,
// which gives the same value as hashing each part in turn.
class TDigest
{
public:
    // A newly created state is not initialised and must be reset before the first update.
    TDigest() { XXH3_64bits_reset(FState.get()); }
    TDigest &operator<<(const QString &Text)
    {
        return Add(Text.constData(), size_t(Text.size()) * sizeof(QChar));
    }
    TDigest &operator<<(const QByteArray &Bytes) { return Add(Bytes.constData(), size_t(Bytes.size())); }
    template <typename T> TDigest &operator<<(T Value) requires std::is_integral_v<T>
    {
        Put(&Value, sizeof Value);
        return *this;
    }
    quint64 Value()
    {
        Flush();
        return XXH3_64bits_digest(FState.get());
    }

private:
    static constexpr size_t BufferSize = 64 * 1024;

    // Each part with its length, so that no two projects run together alike.
    TDigest &Add(const void *Data, size_t Length)
    {
        *this << quint64(Length);
        // The length goes in first, in bytes: "ab", "c" is hashed as 4, "ab", 2, "c", but "a",
        // "bc" as 2, "a", 4, "bc".
        Put(Data, Length);
        return *this;
    }
    void Put(const void *Data, size_t Length)
    {
        // FUsed is at most BufferSize, so the subtraction cannot wrap around.
        if (Length > BufferSize - FUsed) {
            Flush();
            // A part that would fill the buffer is hashed directly, after the flush so that the
            // order holds: with 100 bytes waiting, a part of 70000 bytes (the buffer holds 65536)
            // follows those 100 without being copied.
            if (Length >= BufferSize) {
                XXH3_64bits_update(FState.get(), Data, Length);
                return;
            }
        }
        // An empty part may come with a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (Length > 0)
            std::memcpy(FBuffer.get() + FUsed, Data, Length);
        FUsed += Length;
    }
    void Flush()
    {
        XXH3_64bits_update(FState.get(), FBuffer.get(), FUsed);
        FUsed = 0;
    }

    struct TFree
    {
        void operator()(XXH3_state_t *State) const { XXH3_freeState(State); }
    };
    std::unique_ptr<XXH3_state_t, TFree> FState{XXH3_createState()};
    std::unique_ptr<char[]> FBuffer{new char[BufferSize]};
    size_t FUsed = 0;
};

} // namespace

// A 64-bit value over the properties and each string with its hashes, texts and flags. OfMerge
// stores it and ReplayMerge compares it, so changing what goes in makes merge records already
// written fail to replay.
quint64 ProjectDigest(const TLngProjectDB &DB)
{
    QByteArray Metadata;
    {
        QDataStream Stream(&Metadata, QIODevice::WriteOnly);
        Stream.setVersion(QDataStream::Qt_6_0);
        WriteProperties(Stream, DB);
    }
    TDigest Digest;
    // The group count here and the item count of each group below mark where groups end, so that
    // moving a string to the next group gives another digest.
    Digest << Metadata << quint32(DB.GroupCount());
    for (int G = 0; G < DB.GroupCount(); ++G) {
        const TLngGroup &Group = *DB.GetValue(quint32(G));
        Digest << Group.GroupName << quint64(Group.Items.size());
        for (const TLngItem *Item : Group.Items)
            Digest << Item->OValueCRC << Item->OwnerCRC << Item->OValue << Item->TValue << Item->IsTranslated
                   << Item->Flags.ToByte() << Item->Comment;
    }
    return Digest.Value();
}

TJournalContents ParseJournal(const QByteArray &Bytes)
{
    // A file no longer than the stem gives '\0', which matches neither version, so the byte is not
    // read past the end.
    const char Version = Bytes.size() > MagicStem.size() ? Bytes[MagicStem.size()] : '\0';
    if (!Bytes.startsWith(MagicStem) || (Version != Version1 && Version != Version2))
        throw EJournalError(QStringLiteral("not a change journal of this program"));
    qsizetype Offset = MagicStem.size() + 1;
    const std::optional<QByteArray> HeaderBody = NextFrame(Bytes, Offset, Version);
    if (!HeaderBody)
        throw EJournalError(QStringLiteral("the journal's header is damaged"));
    TJournalContents Contents;
    QDataStream Stream(*HeaderBody);
    Stream.setVersion(QDataStream::Qt_6_0);
    TJournalHeader &Header = Contents.Header;
    Stream >> Header.ProjectFile >> Header.Started >> Header.FileSize >> Header.FileModified;
    // A header of the first version ends before these three fields; ProjectChangedSince leaves out
    // a comparison whose stored value is 0.
    if (Version != Version1)
        Stream >> Header.FileModifiedNs >> Header.FileDevice >> Header.FileInode;
    if (Stream.status() != QDataStream::Ok)
        throw EJournalError(QStringLiteral("the journal's header is damaged"));
    while (Offset < Bytes.size()) {
        const qsizetype Start = Offset;
        std::optional<QByteArray> Body = NextFrame(Bytes, Offset, Version);
        if (!Body) {
            Contents.Torn = true;
            MeasureDamage(Bytes, Start, Version, Contents);
            // Nothing behind a bad frame is returned, only counted, because later records were
            // made on the state the lost one left.
            break;
        }
        Contents.Records.push_back(std::move(*Body));
    }
    return Contents;
}

TJournalContents ReadJournal(const QString &FileName)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        throw EFileError(FileName, File.errorString());
    const QByteArray Bytes = File.readAll();
    // readAll has no failure result of its own; without this check a read that broke off would
    // look like a shorter journal.
    if (File.error() != QFileDevice::NoError)
        throw EFileError(FileName, File.errorString());
    // ParseJournal knows only bytes, so the file's name is added to its message here.
    try {
        return ParseJournal(Bytes);
    } catch (const EJournalError &Error) {
        throw EJournalError(
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(FileName), Error.Message()));
    }
}

TReplayResult ReplayJournal(const std::vector<QByteArray> &Records, TLngProjectDB &DB, TReplayScope Scope,
                            const TRedoMerge &RedoMerge)
{
    TReplayResult Result;
    TSkippedTexts Skipped;
    TEditChains Chains;
    for (const QByteArray &Body : Records) {
        const bool InScope =
            Scope == TReplayScope::Everything || (!Body.isEmpty() && NamesAString(quint8(Body[0])));
        // Allows is asked before Replay, because an edit on a broken chain could still fit by
        // length and would then already have changed the text.
        if (InScope && Chains.Allows(Body) && Replay(Body, DB, RedoMerge)) {
            Chains.Applied(Body);
            ++Result.Applied;
            continue;
        }
        // Records out of scope are noted as skipped too, so edits that follow a snapshot passed
        // over in this way are held back until a whole text applies.
        Chains.Skipped(Body);
        ++Result.Skipped;
        Skipped.Add(Body, DB);
    }
    // Looked up after the last record, when DB is final; applied snapshots among the records are
    // searched for native texts as well.
    Result.SkippedTexts = Skipped.Take(DB, Records);
    return Result;
}

TJournalHeader JournalHeaderFor(const QString &ProjectFile, const QDateTime &Started, const TFileStamp &File)
{
    // The time is stored twice, in whole milliseconds and in nanoseconds: 1700000000123456789 ns
    // gives 1700000000123 ms.
    return {ProjectFile,     Started,
            File.Size,       QDateTime::fromMSecsSinceEpoch(File.ModifiedNs / 1000000, QTimeZone::utc()),
            File.ModifiedNs, File.Device,
            File.Inode};
}

bool ProjectChangedSince(const TJournalHeader &Header, const TFileStamp &Now)
{
    if (Header.FileSize != Now.Size)
        return true;
    // An inode of 0 means none was recorded. A file put in place by a rename can have the same
    // size and time, but it has another inode.
    if (Header.FileInode != 0 && (Header.FileDevice != Now.Device || Header.FileInode != Now.Inode))
        return true;
    if (Header.FileModifiedNs != 0)
        return Header.FileModifiedNs != Now.ModifiedNs;
    // Without nanoseconds in the header only milliseconds can be compared, cut off in the same way
    // as in JournalHeaderFor.
    return Header.FileModified.toMSecsSinceEpoch() != Now.ModifiedNs / 1000000;
}

QString JournalFileName(const QString &Folder, const QString &ProjectFile)
{
    const QString Absolute = QFileInfo(ProjectFile).absoluteFilePath();
    // The hash of the absolute path, padded to 16 hexadecimal digits, so relative and absolute
    // spellings of one project's path lead to the same journal.
    return QDir(Folder).filePath(
        QStringLiteral("%1.journal").arg(StringHash64(Absolute), 16, 16, QLatin1Char('0')));
}

QString JournalLockFileName(const QString &JournalFile)
{
    const QFileInfo Journal(JournalFile);
    // completeBaseName drops only the last suffix: "x.journal" gets "x.lock" in the same folder.
    return Journal.dir().filePath(Journal.completeBaseName() + QStringLiteral(".lock"));
}

namespace {

// "FileName.Kind-TIME", with a number after it where that name is taken.
QString UnusedNameBeside(const QString &FileName, const QString &Kind)
{
    const QString Stem =
        QStringLiteral("%1.%2-%3").arg(FileName, Kind, QString::number(QDateTime::currentMSecsSinceEpoch()));
    QString Name = Stem;
    // The first name has no number, so the next ones tried end in "-2", "-3" and so on.
    for (int Try = 2; QFileInfo::exists(Name); ++Try)
        Name = QStringLiteral("%1-%2").arg(Stem).arg(Try);
    return Name;
}

} // namespace

QString NewKeptMergeFileName(const QString &JournalFile)
{
    // Made absolute because IsKeptMergeFileOf accepts only absolute paths; the name it gives
    // matches the ".merge-" prefix tested there.
    return UnusedNameBeside(QFileInfo(JournalFile).absoluteFilePath(), QStringLiteral("merge"));
}

bool IsKeptMergeFileOf(const QString &File, const QString &JournalFile)
{
    // Cleaned before the comparison, so that ".." parts are resolved and the folder compared is
    // the one the path really leads to by name.
    const QFileInfo Kept(QDir::cleanPath(File));
    const QFileInfo Journal(QDir::cleanPath(QFileInfo(JournalFile).absoluteFilePath()));
    return Kept.isAbsolute() && Kept.absolutePath() == Journal.absolutePath() &&
           Kept.fileName().startsWith(Journal.fileName() + QStringLiteral(".merge-"));
}

// Gives the new name, or a null string when the journal could not be kept. With LeaveOriginal the
// file stays under its old name as well.
QString KeepJournalAside(const QString &FileName, const QString &Why, bool LeaveOriginal)
{
    const QString Aside = UnusedNameBeside(FileName, Why);
    bool Kept = false;
    if (!LeaveOriginal) {
        Kept = QFile::rename(FileName, Aside);
    } else {
#ifdef Q_OS_UNIX
        // A second name costs no room on a full disk.
        Kept = ::link(QFile::encodeName(FileName).constData(), QFile::encodeName(Aside).constData()) == 0;
#endif
        // The way for systems without link, and for file systems where a second name cannot be
        // made.
        if (!Kept)
            Kept = QFile::copy(FileName, Aside);
    }
    return Kept ? Aside : QString();
}

TChangeJournalWriter::TChangeJournalWriter(const QString &FileName, const TJournalHeader &Header)
    : FFile(FileName), FFileName(FileName)
{
    QDir().mkpath(QFileInfo(FileName).absolutePath());
    // Truncate drops whatever the file held before. Unbuffered hands each record to the system at
    // once, so records already appended outlive a crash of the program.
    if (!FFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw EFileError(FileName, FFile.errorString());
    QByteArray Body;
    QDataStream Stream(&Body, QIODevice::WriteOnly);
    Stream.setVersion(QDataStream::Qt_6_0);
    // The same order as in ParseJournal, with the three fields that only the second version has at
    // the end.
    Stream << Header.ProjectFile << Header.Started << Header.FileSize << Header.FileModified
           << Header.FileModifiedNs << Header.FileDevice << Header.FileInode;
    Write(MagicStem + Version2 + Frame(Body));
}

void TChangeJournalWriter::Append(const QByteArray &Record)
{
    Write(Frame(Record));
}

void TChangeJournalWriter::Write(const QByteArray &Bytes)
{
    // A write cut short counts as a failure too, since it leaves an incomplete frame at the end.
    if (FFile.write(Bytes) != Bytes.size())
        throw EFileError(FFileName, FFile.errorString());
}

void TChangeJournalWriter::Sync()
{
#ifdef Q_OS_UNIX
    // Append alone leaves the bytes in the system's cache; this waits until they are on the disk.
    if (::fsync(FFile.handle()) != 0)
        throw EFileError(FFileName, QStringLiteral("cannot be written to the disk"));
#endif
}

void TChangeJournalWriter::MoveTo(const QString &FileName)
{
    // Synced before the rename, so that the new name does not come to stand for contents that a
    // power loss could still take away.
    Sync();
#ifdef Q_OS_UNIX
    // The open file goes on being this journal under its new name.
    if (::rename(QFile::encodeName(FFileName).constData(), QFile::encodeName(FileName).constData()) != 0)
        throw EFileError(FileName, QString::fromLocal8Bit(strerror(errno)));
    // The rename is an entry in the folder, and syncing the folder makes it last. By now the
    // journal already has its new name, so a failure here is not reported.
    const int Folder = ::open(QFile::encodeName(QFileInfo(FileName).absolutePath()).constData(), O_RDONLY);
    if (Folder >= 0) {
        ::fsync(Folder);
        ::close(Folder);
    }
    FFileName = FileName;
#else
    // Elsewhere a file open for writing cannot be renamed: closed, moved, reopened.
    FFile.close();
    // QFile::rename does not overwrite, so the target has to be removed first.
    QFile::remove(FileName);
    if (!QFile::rename(FFileName, FileName))
        throw EFileError(FileName, QStringLiteral("cannot be replaced"));
    FFileName = FileName;
    FFile.setFileName(FileName);
    // Append, not Truncate as in the constructor: the records already written must stay, and new
    // ones go behind them.
    if (!FFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        throw EFileError(FileName, FFile.errorString());
#endif
}
