// Records are read from "Entry-0" on until the first entry that is missing
// or has no value hash; the hashes are taken as stored, never recomputed.
//
// The generic store reads any file, but holds all of it at once and finds
// each entry by name. Files as this program writes them (entries in order,
// one construct per line in the exact layout) are read in blocks instead,
// each entry added as it is met; at the first line that differs in any way
// the database is reset and the generic store reads the file.
#include "TLngProjectReader.h"

#include "ByteSearch.h"
#include "IntegerText.h"
#include "StoredText.h"
#include "TLngProjectDBFile.h"
#include "model/AsciiText.h"
#include "model/EKorlaneError.h"
#include "model/HugePages.h"
#include "model/TLngProjectDB.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The fuzz build makes every threshold small, so that inputs of a few
// hundred bytes split batches and fill and leave text blocks.
#ifdef KORLANE_SMALL_READER_THRESHOLDS
constexpr qsizetype BlockSizeByDefault = 8;
constexpr int StoreBatchSize = 8;
constexpr int SplitBatchFrom = 4;
constexpr size_t BatchGrowth = 4;
#else
constexpr qsizetype BlockSizeByDefault = 512 * 1024;
constexpr int StoreBatchSize = 4096;
// A second thread only pays for itself on a large batch.
constexpr int SplitBatchFrom = 256;
constexpr size_t BatchGrowth = 256;
#endif

bool OwnerHashValue(QByteArrayView Stored, quint32 &Hash)
{
    qint64 Value = 0;
    if (!TryTextToInt64(Stored, Value) || Value < 0 || Value > qint64(std::numeric_limits<quint32>::max()))
        return false;
    Hash = quint32(Value);
    return true;
}

// Hash items are converted from their stored bytes: a valid number is plain
// digits, so decoding matters only for the text the error quotes, and the
// entry's name is made only for the error.
[[noreturn]] void BadHash(QByteArrayView Stored, int Number, const char *What, const char *Item)
{
    // One call fills every place, so a '%' in the quoted text stays as it is.
    throw EConvertError(QStringLiteral("'%1' is not a valid %2 hash (Entry-%3/%4)")
                            .arg(StoredText::Decode(Stored), QLatin1StringView(What), QString::number(Number),
                                 QLatin1StringView(Item)));
}

quint64 ValueHashFromText(QByteArrayView Stored, int Number)
{
    quint64 Value = 0;
    if (!TryTextToUInt64(Stored, Value))
        BadHash(Stored, Number, "value", "OValueHash");
    return Value;
}

quint32 OwnerHashFromText(QByteArrayView Stored, int Number)
{
    quint32 Value = 0;
    if (!OwnerHashValue(Stored, Value))
        BadHash(Stored, Number, "owner", "OwnerHash");
    return Value;
}

// One thread at a time working beside the caller; it is always joined, also
// when the caller leaves by an exception, and its own exception comes back
// from Join.
class TWorker
{
public:
    ~TWorker()
    {
        if (FThread.joinable())
            FThread.join();
    }

    template <typename Fn> void Start(Fn Work)
    {
        FThread = std::thread([this, Work] {
            try {
                Work();
            } catch (...) {
                FFailure = std::current_exception();
            }
        });
    }

    void Join()
    {
        if (FThread.joinable())
            FThread.join();
        if (FFailure)
            std::rethrow_exception(std::exchange(FFailure, nullptr));
    }

private:
    std::thread FThread;
    std::exception_ptr FFailure;
};

} // namespace

qsizetype TLngProjectReader::DefaultBlockSize()
{
    return BlockSizeByDefault;
}

// Room in a shared text block, filled by one thread. A span holds a
// reference to its block for as long as it lives, so the block stays while
// the span is filled and until its texts are made; each text made takes a
// reference of its own, as a copy of a string would.
class TLngProjectReader::TTextSpan
{
public:
    TTextSpan() = default;
    TTextSpan(const QStringPrivate &Block, char16_t *Data, qsizetype Room)
        : FBlock(Block), FData(Data), FRoom(Room)
    {
    }

    char16_t *Data() const { return FData; }
    qsizetype Room() const { return FRoom; }
    // The code units written, from the start on.
    qsizetype Used = 0;

    // The text at Offset in the span; its terminating null is in place.
    QString Text(qsizetype Offset, qsizetype Length) const
    {
        Q_ASSERT(Offset >= 0 && Length > 0 && Offset + Length < Used + 1);
        QStringPrivate Part = FBlock;
        Part.setBegin(FData + Offset);
        Part.size = Length;
        return QString(std::move(Part));
    }

private:
    QStringPrivate FBlock;
    char16_t *FData = nullptr;
    qsizetype FRoom = 0;
};

// Decoded texts are written one after another into large blocks that their
// strings share, each string holding a reference as a copy of a string would.
// A record's texts are then no heap blocks of their own: far fewer
// allocations, less memory per text, and the blocks can be backed by huge
// pages. A string that is changed later gets a block of its own as usual; a
// shared block goes when its last string and span do.
class TLngProjectReader::TTextBlocks
{
public:
    // The file's size bounds its texts' length in UTF-16 code units, so a
    // small file gets a small block.
    TTextBlocks(qint64 FileSize, qsizetype BlockChars)
        : FBlockChars(qMax<qsizetype>(BlockChars, 1)), FBound(qMax<qint64>(FileSize, 0))
    {
    }
    ~TTextBlocks() { Leave(); }
    TTextBlocks(const TTextBlocks &) = delete;
    TTextBlocks &operator=(const TTextBlocks &) = delete;

    // Room for Size code units behind what was taken before.
    TTextSpan Take(qsizetype Size)
    {
        if (Size == 0)
            return TTextSpan();
        if (Size > FCapacity - FPosition) {
            Leave();
            const qsizetype Capacity = qMax(Size, qsizetype(qMin<qint64>(FBound, FBlockChars)));
            const size_t Bytes = size_t(Capacity) * sizeof(char16_t);
            QArrayData *Header = nullptr;
            void *const Data = QArrayData::allocate(&Header, sizeof(char16_t),
                                                    qsizetype(HugePageAlignment(Bytes)), Capacity);
            Q_CHECK_PTR(Data);
            AdviseHugePages(Data, Bytes);
            // Adopts the one reference the block is made with.
            FBlock = QStringPrivate(static_cast<QTypedArrayData<char16_t> *>(Header),
                                    static_cast<char16_t *>(Data), 0);
            FCapacity = Capacity;
            FPosition = 0;
        }
        TTextSpan Span(FBlock, FBlock.data() + FPosition, Size);
        FPosition += Size;
        FBound -= Size;
        return Span;
    }

    // The part of the last span taken that its texts did not use is taken
    // again by the next.
    void GiveBack(const TTextSpan &Span)
    {
        if (Span.Room() == 0 || Span.Data() + Span.Room() != FBlock.data() + FPosition)
            return;
        FPosition -= Span.Room() - Span.Used;
        FBound += Span.Room() - Span.Used;
    }

private:
    // The block's pages not handed out stay free; the block stays while a
    // span or a string holds it.
    void Leave()
    {
        if (FBlock.d_ptr())
            ReleasePages(FBlock.data() + FPosition, size_t(FCapacity - FPosition) * sizeof(char16_t));
        FBlock = QStringPrivate();
        FCapacity = 0;
        FPosition = 0;
    }

    // The block being handed out.
    QStringPrivate FBlock;
    qsizetype FCapacity = 0;
    qsizetype FPosition = 0;
    const qsizetype FBlockChars;
    qint64 FBound;
};

void TLngProjectReader::LoadProjectDB(const QString &FileName, TLngProjectDB &ProjectDB)
{
    ProjectDB.ClearDB();
    FReadRegularly = false;
    const QFileInfo Info(FileName);
    if (!Info.exists())
        return;
    // A pipe or a device would block the reading or never end.
    if (!Info.isDir() && !Info.isFile())
        throw EFileError(FileName, QStringLiteral("is not a regular file"));
    if (FPath == TPath::RegularFirst) {
        // Items the file lacks keep the database's metadata: the generic
        // reading must start from the same.
        const TLngMetadata Metadata = ProjectDB.Metadata();
        if (LoadRegular(FileName, ProjectDB)) {
            FReadRegularly = true;
            return;
        }
        ProjectDB.ClearDB();
        ProjectDB.SetMetadata(Metadata);
        FLastGroupStored.clear();
        FLastGroupName.clear();
    }
    LoadFromStore(FileName, ProjectDB);
}

void TLngProjectReader::LoadFromStore(const QString &FileName, TLngProjectDB &ProjectDB)
{
    const TLngProjectDBFile Store(FileName, true);
    ReadGeneral(Store, ProjectDB);
    try {
        ReadEntries(Store, QFileInfo(FileName).size(), ProjectDB);
    } catch (const EConvertError &Error) {
        throw EConvertError(QStringLiteral("%1 in %2").arg(Error.Message(), FileName));
    }
}

void TLngProjectReader::ReadGeneral(const TLngProjectDBFile &Store, TLngProjectDB &ProjectDB)
{
    ProjectDB.SetLangAuthor(
        Store.ReadString(QStringLiteral("General"), QStringLiteral("Author"), ProjectDB.LangAuthor()));
    ProjectDB.SetLangComment(
        Store.ReadString(QStringLiteral("General"), QStringLiteral("Comment"), ProjectDB.LangComment()));
    ProjectDB.SetLangName(
        Store.ReadString(QStringLiteral("Language"), QStringLiteral("Name"), ProjectDB.LangName()));
    ProjectDB.SetLangCode(
        Store.ReadInteger(QStringLiteral("Language"), QStringLiteral("Code"), ProjectDB.LangCode()));
    TLngVersion Version = ProjectDB.LangVersion();
    const QString Entry = QStringLiteral("Version");
    Version.Major = quint16(Store.ReadInteger(Entry, QStringLiteral("Major"), Version.Major));
    Version.Minor = quint16(Store.ReadInteger(Entry, QStringLiteral("Minor"), Version.Minor));
    Version.High = quint16(Store.ReadInteger(Entry, QStringLiteral("High"), Version.High));
    Version.Low = quint16(Store.ReadInteger(Entry, QStringLiteral("Low"), Version.Low));
    ProjectDB.SetLangVersion(Version);
}

using namespace RecordItem;

// One entry's items as stored, found by one walk over them (each by its first
// occurrence, as ten separate look-ups would), and its three texts decoded.
struct TLngProjectReader::TEntryFields
{
    QByteArrayView Stored[RecordItem::Count];
    bool Found[RecordItem::Count] = {};
    // Where the three texts (OValue, TValue, Comment) were decoded to.
    const TTextSpan *Span = nullptr;
    qsizetype Offset[3] = {};
    qsizetype Length[3] = {};
    // Set when the hashes were already checked and converted.
    bool HashesRead = false;
    quint64 ValueCRC = 0;
    quint32 OwnerCRC = 0;
};

// Entries go in batches: the items of a batch are found in order, their
// texts (UTF-8 to UTF-16 and unescaping: the bulk of the work) are decoded on
// both cores, then the records are added in order, so the database and any
// error come out as from one pass.
void TLngProjectReader::ReadEntries(const TLngProjectDBFile &Store, qint64 FileSize, TLngProjectDB &ProjectDB)
{
    ProjectDB.Reserve(Store.EntryCount());
    TTextBlocks Texts(FileSize, TextBlockChars());
    const QString ValueHash = QStringLiteral("OValueHash");
    constexpr int BatchSize = StoreBatchSize;
    std::vector<TEntryFields> Batch(BatchSize);
    TTextSpan Spans[2];
    QString EntryName = QStringLiteral("Entry-");
    int First = 0;
    bool Done = false;
    while (!Done) {
        int Count = 0;
        for (; Count < BatchSize; ++Count) {
            if (First + Count == std::numeric_limits<qint32>::max()) {
                Done = true;
                break;
            }
            EntryName.resize(6);
            EntryName += QString::number(First + Count);
            const int EntryIndex = Store.FindEntry(EntryName);
            if (Store.ReadStored(EntryIndex, ValueHash).isEmpty()) {
                Done = true;
                break;
            }
            CollectEntry(Store, EntryIndex, Batch[size_t(Count)]);
        }
        DecodeTexts(Batch, Count, Texts, Spans);
        AddEntries(Batch, Count, First, ProjectDB);
        First += Count;
    }
}

namespace {

// Names are a few bytes long: compared in place, without a call per name.
bool SameBytes(QByteArrayView A, QByteArrayView B)
{
    if (A.size() != B.size())
        return false;
    for (qsizetype I = 0; I < A.size(); ++I)
        if (A[I] != B[I])
            return false;
    return true;
}

// The decimal number at the end of Name, from DigitsFrom on, counts up by
// one in place: "Entry-199" becomes "Entry-200".
void CountUp(QByteArray &Name, qsizetype DigitsFrom)
{
    char *const Digits = Name.data();
    qsizetype I = Name.size();
    while (I > DigitsFrom && Digits[I - 1] == '9')
        Digits[--I] = '0';
    if (I > DigitsFrom)
        ++Digits[I - 1];
    else
        Name.insert(DigitsFrom, '1');
}

} // namespace

// Each field is taken from its first item, names compared without letter
// case; other items are ignored. Expected is the field the writer puts here.
void TLngProjectReader::TakeItem(TEntryFields &Fields, QByteArrayView Name, QByteArrayView Value,
                                 int Expected)
{
    int F = Expected;
    if (F >= RecordItem::Count || !SameBytes(Name, RecordItem::Names[F])) {
        F = 0;
        while (F < RecordItem::Count && !AsciiEqualsFolded(Name, RecordItem::Names[F]))
            ++F;
        if (F == RecordItem::Count)
            return;
    }
    if (!Fields.Found[F]) {
        Fields.Found[F] = true;
        Fields.Stored[F] = Value;
    }
}

void TLngProjectReader::CollectEntry(const TLngProjectDBFile &Store, int EntryIndex, TEntryFields &Fields)
{
    Fields = TEntryFields();
    int Position = 0;
    Store.ForEachItem(EntryIndex, [&](QByteArrayView Name, QByteArrayView Value) {
        TakeItem(Fields, Name, Value, Position++);
    });
}

namespace {

constexpr TIndex TextFields[3] = {OValue, TValue, Comment};

} // namespace

qsizetype TLngProjectReader::TextRoom(const std::vector<TEntryFields> &Batch, int From, int To)
{
    // A text decodes to at most as many code units as it has bytes, and
    // each ends in a null character, as every QString does.
    qsizetype Room = 0;
    for (int Index = From; Index < To; ++Index)
        for (const TIndex F : TextFields)
            if (Batch[size_t(Index)].Found[F])
                Room += Batch[size_t(Index)].Stored[F].size() + 1;
    return Room;
}

// The texts of entries From to To, decoded one after another into Span;
// the strings are made as the records are added.
void TLngProjectReader::DecodeRange(std::vector<TEntryFields> &Batch, int From, int To, TTextSpan &Span)
{
    char16_t *const Data = Span.Data();
    qsizetype Used = 0;
    for (int Index = From; Index < To; ++Index) {
        TEntryFields &Fields = Batch[size_t(Index)];
        Fields.Span = &Span;
        for (int T = 0; T < 3; ++T) {
            if (!Fields.Found[TextFields[T]])
                continue;
            const qsizetype Length = StoredText::DecodeInto(Fields.Stored[TextFields[T]], Data + Used);
            Fields.Offset[T] = Used;
            Fields.Length[T] = Length;
            Data[Used + Length] = 0;
            Used += Length + 1;
        }
    }
    Q_ASSERT(Used <= Span.Room());
    Span.Used = Used;
}

void TLngProjectReader::DecodeTexts(std::vector<TEntryFields> &Batch, int Count, TTextBlocks &Texts,
                                    TTextSpan (&Spans)[2])
{
    Spans[1] = TTextSpan();
    if (Count < SplitBatchFrom) {
        Spans[0] = Texts.Take(TextRoom(Batch, 0, Count));
        DecodeRange(Batch, 0, Count, Spans[0]);
        Texts.GiveBack(Spans[0]);
        return;
    }
    const int Half = Count / 2;
    Spans[0] = Texts.Take(TextRoom(Batch, 0, Half));
    Spans[1] = Texts.Take(TextRoom(Batch, Half, Count));
    TWorker Helper;
    Helper.Start([&] { DecodeRange(Batch, Half, Count, Spans[1]); });
    DecodeRange(Batch, 0, Half, Spans[0]);
    Helper.Join();
    Texts.GiveBack(Spans[1]);
}

// The first Count entries of Batch, numbered from First, in order.
void TLngProjectReader::AddEntries(std::vector<TEntryFields> &Batch, int Count, int First,
                                   TLngProjectDB &ProjectDB)
{
    for (int Index = 0; Index < Count; ++Index)
        AddEntry(Batch[size_t(Index)], First + Index, ProjectDB);
}

void TLngProjectReader::AddEntry(TEntryFields &Fields, int Number, TLngProjectDB &ProjectDB)
{
    // Only the text "0" is false; no escaped form decodes to it.
    const auto Bool = [&](TIndex F) { return Fields.Found[F] && !SameBytes(Fields.Stored[F], "0"); };
    TLngFlags Flags;
    Flags.Set(TLngFlag::DontTranslate, Bool(DoNotTranslate));
    Flags.Set(TLngFlag::ProVersion, Bool(ProVersion));
    Flags.Set(TLngFlag::NewValue, Bool(NewValue));
    const quint64 ValueCRC =
        Fields.HashesRead ? Fields.ValueCRC : ValueHashFromText(Fields.Stored[OValueHash], Number);
    const quint32 OwnerCRC =
        Fields.HashesRead ? Fields.OwnerCRC : OwnerHashFromText(Fields.Stored[OwnerHash], Number);
    QString GroupName;
    const QByteArrayView StoredGroup = Fields.Stored[Group];
    if (Fields.Found[Group] && !StoredGroup.isEmpty()) {
        if (!SameBytes(StoredGroup, FLastGroupStored)) {
            FLastGroupName = StoredText::Decode(StoredGroup);
            FLastGroupStored = StoredGroup.toByteArray();
        }
        GroupName = FLastGroupName;
    } else if (Fields.Found[Group]) {
        GroupName = StoredText::Decode(StoredGroup);
    }
    const auto Text = [&Fields](int T) {
        if (!Fields.Found[TextFields[T]])
            return QString();
        if (Fields.Length[T] == 0)
            return QString(0, Qt::Uninitialized);
        return Fields.Span->Text(Fields.Offset[T], Fields.Length[T]);
    };
    ProjectDB.AddValue(GroupName, Text(0), Text(1), Text(2), ValueCRC, OwnerCRC, Bool(Translated), Flags);
}

namespace {

// Lines as the line reader splits them: each ends at CR, LF or CR LF. A line
// is whole only once its end is in the block (a CR at the block's end may
// yet be followed by an LF), or the block ends the file.
class TBlockLines
{
public:
    TBlockLines(const char *Data, qsizetype Size, qsizetype From, bool FileEnds)
        : FAt(Data + From), FEnd(Data + Size), FFileEnds(FileEnds)
    {
    }

    bool Next(QByteArrayView &Line)
    {
        if (FAt == FEnd)
            return false;
        const char *const LineEnd = FindLineEnd(FAt, FEnd);
        const char *Next = LineEnd + 1;
        if (LineEnd == FEnd || (*LineEnd == '\r' && LineEnd + 1 == FEnd)) {
            if (!FFileEnds)
                return false;
            Next = FEnd;
        } else if (*LineEnd == '\r' && LineEnd[1] == '\n') {
            Next = LineEnd + 2;
        }
        Line = QByteArrayView(FAt, LineEnd - FAt);
        FAt = Next;
        return true;
    }

    const char *At() const { return FAt; }
    bool AtEnd() const { return FAt == FEnd; }

private:
    const char *FAt;
    const char *FEnd;
    bool FFileEnds;
};

// Bytes of names as this program writes them. Keeping to these keeps every
// name clear of the markup and entities the generic store would treat apart.
struct TNameBytes
{
    bool Plain[256] = {};
    constexpr TNameBytes()
    {
        for (int C = 0; C < 256; ++C)
            Plain[C] = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') ||
                       C == '-' || C == '_' || C == '.';
    }
};
constexpr TNameBytes NameBytes;

const char *PlainNameEnd(const char *At, const char *End)
{
    while (At != End && NameBytes.Plain[quint8(*At)])
        ++At;
    return At;
}

bool IsPlainName(QByteArrayView Name)
{
    return !Name.isEmpty() &&
           PlainNameEnd(Name.data(), Name.data() + Name.size()) == Name.data() + Name.size();
}

// An item line: two tabs, a plain name, '="', the value, '"', and after the
// entry's last item '>'. Of such a line the generic store takes the same name
// and value. The value may not hold the markup characters, which the writer
// escapes; a line holds no line end.
bool SplitItem(QByteArrayView Line, QByteArrayView &Name, QByteArrayView &Value)
{
    if (Line.size() < 6 || Line[0] != '\t' || Line[1] != '\t')
        return false;
    const char *const Begin = Line.data() + 2;
    const char *const End = Line.data() + Line.size() - (Line.back() == '>' ? 1 : 0);
    const char *const NameEnd = PlainNameEnd(Begin, End);
    if (NameEnd == Begin || End - NameEnd < 3 || NameEnd[0] != '=' || NameEnd[1] != '"' || End[-1] != '"')
        return false;
    Name = QByteArrayView(Begin, NameEnd - Begin);
    Value = QByteArrayView(NameEnd + 2, End - 1 - (NameEnd + 2));
    return FindAnyOf<'"', '<', '>'>(Value.data(), End - 1) == End - 1;
}

} // namespace

// Walks the whole entries of one block. Nothing is kept between blocks but
// where the walk stands, so a block may end anywhere: the entry it cuts off
// is walked again from its start with the next block.
class TLngProjectReader::TRegularScan
{
public:
    enum TResult { Irregular, NeedMore, Finished };

    TResult Scan(const char *Data, qsizetype Size, qsizetype &From, bool FileEnds,
                 std::vector<TEntryFields> &Batch, int &Count);

    // The metadata entries before the first record, as the generic store
    // would hold them.
    TLngProjectDBFile Head;
    int NextRecord = 0;
    // Native texts and comments are left out of the records.
    bool TranslationsOnly = false;

private:
    enum TStage { Prolog, Body, Closed };
    TResult ScanEntry(TBlockLines &Lines, QByteArrayView Name, std::vector<TEntryFields> &Batch, int &Count);

    TStage FStage = Prolog;
    QByteArray FRecordName = "Entry-0";
    std::vector<std::pair<QByteArrayView, QByteArrayView>> FHeadItems;
};

TLngProjectReader::TRegularScan::TResult
TLngProjectReader::TRegularScan::Scan(const char *Data, qsizetype Size, qsizetype &From, bool FileEnds,
                                      std::vector<TEntryFields> &Batch, int &Count)
{
    TBlockLines Lines(Data, Size, From, FileEnds);
    QByteArrayView Line;
    const auto Stop = [&] { return FileEnds ? Irregular : NeedMore; };
    if (FStage == Prolog) {
        // The XML declaration, whatever it says, the definition, the root.
        QByteArrayView Definition;
        if (!Lines.Next(Line) || !Lines.Next(Definition) || !Lines.Next(Line))
            return Stop();
        if (Definition != Head.Definition() || Line != "<" + Head.DefinitionTag() + ">")
            return Irregular;
        FStage = Body;
        From = Lines.At() - Data;
    }
    while (FStage == Body) {
        if (!Lines.Next(Line))
            return Stop();
        if (Line.size() == Head.DefinitionTag().size() + 3 && Line.startsWith("</") && Line.endsWith('>') &&
            Line.sliced(2, Line.size() - 3) == Head.DefinitionTag()) {
            FStage = Closed;
        } else if (Line.size() > 2 && Line[0] == '\t' && Line[1] == '<') {
            const TResult Result = ScanEntry(Lines, Line.sliced(2), Batch, Count);
            if (Result != Finished)
                return Result == NeedMore ? Stop() : Irregular;
        } else {
            return Irregular;
        }
        From = Lines.At() - Data;
    }
    // Nothing may follow the root's end.
    if (!Lines.AtEnd())
        return Irregular;
    return FileEnds ? Finished : NeedMore;
}

// One entry from its first line on; Finished once its closing line is read.
TLngProjectReader::TRegularScan::TResult
TLngProjectReader::TRegularScan::ScanEntry(TBlockLines &Lines, QByteArrayView Name,
                                           std::vector<TEntryFields> &Batch, int &Count)
{
    if (!IsPlainName(Name))
        return Irregular;
    const bool Record = SameBytes(Name, FRecordName);
    if (!Record) {
        // Metadata comes before the records; the records' own names, in any
        // letter case, and the root's name belong to the generic store.
        if (NextRecord > 0 || (Name.size() >= 6 && AsciiEqualsFolded(Name.first(6), "entry-")) ||
            AsciiEqualsFolded(Name, Head.DefinitionTag()))
            return Irregular;
        FHeadItems.clear();
    } else if (size_t(Count) == Batch.size()) {
        Batch.resize(Batch.size() * 2 + BatchGrowth);
    }
    TEntryFields *const Fields = Record ? &Batch[size_t(Count)] : nullptr;
    if (Fields)
        *Fields = TEntryFields();
    QByteArrayView Line;
    QByteArrayView ItemName;
    QByteArrayView Value;
    for (int Position = 0;; ++Position) {
        if (!Lines.Next(Line))
            return NeedMore;
        if (Line.size() == Name.size() + 4 && Line.startsWith("\t</") && Line.endsWith('>') &&
            SameBytes(Line.sliced(3, Name.size()), Name))
            break;
        if (!SplitItem(Line, ItemName, Value))
            return Irregular;
        if (Fields)
            TakeItem(*Fields, ItemName, Value, Position);
        else
            FHeadItems.emplace_back(ItemName, Value);
    }
    if (!Record) {
        // Names are plain ASCII: as text they are their bytes. A name twice
        // is read by the generic store's first-match rules.
        const QString EntryName = QString::fromLatin1(Name);
        if (Head.FindEntry(EntryName) >= 0)
            return Irregular;
        const int Entry = Head.EntryFor(EntryName);
        for (const auto &[Item, Stored] : FHeadItems) {
            const QString ItemText = QString::fromLatin1(Item);
            if (Head.FindItem(Entry, ItemText) >= 0)
                return Irregular;
            Head.WriteStored(Entry, ItemText, Stored);
        }
        return Finished;
    }
    // A record the generic store would stop at, or fail on, is left to it.
    if (!TryTextToUInt64(Fields->Stored[OValueHash], Fields->ValueCRC) ||
        !OwnerHashValue(Fields->Stored[OwnerHash], Fields->OwnerCRC) ||
        NextRecord == std::numeric_limits<qint32>::max() - 1)
        return Irregular;
    Fields->HashesRead = true;
    if (TranslationsOnly)
        Fields->Found[OValue] = Fields->Found[Comment] = false;
    ++Count;
    ++NextRecord;
    CountUp(FRecordName, 6);
    return Finished;
}

// The file is read in blocks of FBlockSize, into two buffers in turn. The
// whole entries of a block are walked; the unfinished entry at its end is
// copied to the other buffer's start and the next block read behind it. A
// buffer without a whole entry grows instead. The texts of a block
// are decoded on a second thread while the next block is walked and the
// records of the block before are added, so both cores work throughout.
bool TLngProjectReader::LoadRegular(const QString &FileName, TLngProjectDB &ProjectDB)
{
    QFile File(FileName);
    if (QFileInfo(FileName).isDir() || !File.open(QIODevice::ReadOnly))
        return false;
    const qint64 FileSize = File.size();
    struct TBlock
    {
        QByteArray Buffer;
        qsizetype Filled = 0;
        std::vector<TEntryFields> Batch;
        int Count = 0;
        int First = 0;
        // Where the batch's texts are decoded to.
        TTextSpan Spans[2];
    };
    TBlock Blocks[2];
    TTextBlocks Texts(FileSize, TextBlockChars());
    // Declared after the blocks and the texts, so it is joined before they go.
    TWorker Decoder;
    const auto AddRecords = [&](TBlock &Block) {
        AddEntries(Block.Batch, Block.Count, Block.First, ProjectDB);
        Block.Count = 0;
    };
    TRegularScan Scan;
    Scan.TranslationsOnly = FTranslationsOnly;
    bool Reserved = false;
    bool Pending = false;
    int Current = 0;
    Blocks[0].Buffer.resize(FBlockSize);
    for (;;) {
        TBlock &Block = Blocks[Current];
        TBlock &Other = Blocks[1 - Current];
        bool FileEnds = false;
        while (!FileEnds && Block.Filled < Block.Buffer.size()) {
            const qint64 Read =
                File.read(Block.Buffer.data() + Block.Filled, Block.Buffer.size() - Block.Filled);
            if (Read < 0)
                return false;
            FileEnds = Read == 0;
            Block.Filled += qsizetype(Read);
        }
        qsizetype From = 0;
        const TRegularScan::TResult Result =
            Scan.Scan(Block.Buffer.constData(), Block.Filled, From, FileEnds, Block.Batch, Block.Count);
        if (Result == TRegularScan::Irregular)
            return false;
        if (Result == TRegularScan::NeedMore && Block.Count == 0) {
            // No whole record yet: an entry longer than what was read. The
            // buffer doubles and is walked again from the entry's start, so
            // all the walks together cost about as much as one.
            const qsizetype Rest = Block.Filled - From;
            memmove(Block.Buffer.data(), Block.Buffer.constData() + From, size_t(Rest));
            Block.Filled = Rest;
            if (Block.Buffer.size() < Rest + qMax(Rest, FBlockSize))
                Block.Buffer.resize(Rest + qMax(Rest, FBlockSize));
            continue;
        }
        Block.First = Scan.NextRecord - Block.Count;
        // The rest of the records is about as large as these.
        if (!Reserved && Block.Count > 0) {
            ProjectDB.Reserve(int(qMin<qint64>(FileSize / qMax<qsizetype>(From, 1) * Block.Count, 1 << 24)));
            Reserved = true;
        }
        Decoder.Join();
        if (Pending)
            Texts.GiveBack(Other.Spans[0]);
        if (Result == TRegularScan::Finished) {
            if (Pending)
                AddRecords(Other);
            DecodeTexts(Block.Batch, Block.Count, Texts, Block.Spans);
            AddRecords(Block);
            break;
        }
        Block.Spans[0] = Texts.Take(TextRoom(Block.Batch, 0, Block.Count));
        Block.Spans[1] = TTextSpan();
        if (Block.Count > 0)
            Decoder.Start([&Block] { DecodeRange(Block.Batch, 0, Block.Count, Block.Spans[0]); });
        if (Pending)
            AddRecords(Other);
        Pending = true;
        // The unfinished entry moves to the other buffer, which has room
        // for it and a block more.
        const qsizetype Rest = Block.Filled - From;
        if (Other.Buffer.size() < Rest + FBlockSize)
            Other.Buffer.resize(Rest + FBlockSize);
        memcpy(Other.Buffer.data(), Block.Buffer.constData() + From, size_t(Rest));
        Other.Filled = Rest;
        Block.Filled = 0;
        Current = 1 - Current;
    }
    ReadGeneral(Scan.Head, ProjectDB);
    return true;
}

void LoadLanguageProject(const QString &FileName, TLngProjectDB &ProjectDB, TLngProjectReader Reader)
{
    // Reading a missing file gives no strings, which would blame the file.
    if (!QFileInfo::exists(FileName))
        throw EFileError(FileName, QStringLiteral("the file does not exist"));
    Reader.LoadProjectDB(FileName, ProjectDB);
    if (ProjectDB.ValueCount() == 0)
        throw ENoStringsError(FileName);
}
