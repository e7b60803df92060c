// Records are read from "Entry-0" on until the first entry that is missing
// or has no value hash; the hashes are taken as stored, never recomputed.
//
// The generic store reads any file, but holds all of it at once and finds
// each entry by name. Files as this program writes them (entries in order,
// one construct per line in the exact layout) are read in blocks instead
// (RegularLayoutScan), each entry added as it is met; at the first line that
// differs in any way the database is reset and the generic store reads the
// file. Either way the texts are decoded on two threads into shared blocks
// (SharedTextBlocks); this file keeps the threads, the batches and the
// building of the database.
#include "TLngProjectReader.h"

#include "ByteSearch.h"
#include "IntegerText.h"
#include "RegularLayoutScan.h"
#include "RegularRecordWalk.h"
#include "SharedTextBlocks.h"
#include "StoredText.h"
#include "TLngProjectDBFile.h"
#include "TWorker.h"
#include "model/EKorlaneError.h"
#include "model/TLngProjectDB.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <limits>
#include <vector>

namespace {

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

constexpr RecordItem::TIndex TextFields[3] = {RecordItem::OValue, RecordItem::TValue, RecordItem::Comment};

qsizetype TextRoom(const std::vector<TEntryFields> &Batch, int From, int To)
{
    // A text decodes to at most as many code units as it has bytes, and
    // each ends in a null character, as every QString does.
    qsizetype Room = 0;
    for (int Index = From; Index < To; ++Index)
        for (const RecordItem::TIndex F : TextFields)
            if (Batch[size_t(Index)].Found[F])
                Room += Batch[size_t(Index)].Stored[F].size() + 1;
    return Room;
}

// The texts of entries From to To, decoded one after another into Span;
// the strings are made as the records are added.
void DecodeRange(std::vector<TEntryFields> &Batch, int From, int To, TTextSpan &Span)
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

void CollectEntry(const TLngProjectDBFile &Store, int EntryIndex, TEntryFields &Fields)
{
    Fields = TEntryFields();
    int Position = 0;
    Store.ForEachItem(EntryIndex, [&](QByteArrayView Name, QByteArrayView Value) {
        TakeRecordItem(Fields, Name, Value, Position++);
    });
}

} // namespace

// The fuzz build makes every threshold small, so that inputs of a few
// hundred bytes split batches and fill and leave text blocks.
TLngProjectReader::TOptions TLngProjectReader::DefaultOptions()
{
#ifdef KORLANE_SMALL_READER_THRESHOLDS
    return {.BlockSize = 8, .StoreBatchSize = 8, .SplitBatchFrom = 4, .BatchGrowth = 4};
#else
    // A second thread only pays for itself on a large batch.
    return {.BlockSize = 512 * 1024, .StoreBatchSize = 4096, .SplitBatchFrom = 256, .BatchGrowth = 256};
#endif
}

TLngProjectReader::TLngProjectReader(TPath Path, const TOptions &Options)
    : FPath(Path), FOptions{qMax<qsizetype>(Options.BlockSize, 1), qMax(Options.StoreBatchSize, 1),
                            qMax(Options.SplitBatchFrom, 1), qMax(Options.BatchGrowth, 1)}
{
}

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
    ProjectDB.SetMetadata(StoredMetadata(Store, ProjectDB.Metadata()));
}

// Entries go in batches: the items of a batch are found in order, their
// texts (UTF-8 to UTF-16 and unescaping: the bulk of the work) are decoded on
// both cores, then the records are added in order, so the database and any
// error come out as from one pass.
void TLngProjectReader::ReadEntries(const TLngProjectDBFile &Store, qint64 FileSize, TLngProjectDB &ProjectDB)
{
    ProjectDB.Reserve(Store.EntryCount());
    TTextBlocks Texts(FileSize, TextBlockChars());
    const QString ValueHash = QStringLiteral("OValueHash");
    const int BatchSize = FOptions.StoreBatchSize;
    std::vector<TEntryFields> Batch(static_cast<size_t>(BatchSize));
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

void TLngProjectReader::DecodeTexts(std::vector<TEntryFields> &Batch, int Count, TTextBlocks &Texts,
                                    TTextSpan (&Spans)[2]) const
{
    Spans[1] = TTextSpan();
    if (Count < FOptions.SplitBatchFrom) {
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
    using namespace RecordItem;
    const auto Bool = [&](TIndex F) { return IsSet(Fields, F); };
    TLngFlags Flags;
    Flags.Set(TLngFlag::DontTranslate, Bool(DoNotTranslate));
    Flags.Set(TLngFlag::ProVersion, Bool(ProVersion));
    Flags.Set(TLngFlag::NewValue, Bool(NewValue));
    const quint64 ValueCRC =
        Fields.HashesRead ? Fields.ValueCRC : ValueHashFromText(Fields.Stored[OValueHash], Number);
    const quint32 OwnerCRC =
        Fields.HashesRead ? Fields.OwnerCRC : OwnerHashFromText(Fields.Stored[OwnerHash], Number);
    const auto Text = [&Fields](int T) {
        if (!Fields.Found[TextFields[T]])
            return QString();
        if (Fields.Length[T] == 0)
            return QString(0, Qt::Uninitialized);
        return Fields.Span->Text(Fields.Offset[T], Fields.Length[T]);
    };
    ProjectDB.AddValue(GroupName(Fields), Text(0), Text(1), Text(2), ValueCRC, OwnerCRC, Bool(Translated),
                       Flags);
}

QString TLngProjectReader::GroupName(const TEntryFields &Fields)
{
    const QByteArrayView Stored = Fields.Stored[RecordItem::Group];
    if (!Fields.Found[RecordItem::Group])
        return QString();
    if (Stored.isEmpty())
        return StoredText::Decode(Stored);
    if (!SameBytes(Stored, FLastGroupStored)) {
        FLastGroupName = StoredText::Decode(Stored);
        FLastGroupStored = Stored.toByteArray();
    }
    return FLastGroupName;
}

// The file is read in blocks of BlockSize, into two buffers in turn. The
// whole entries of a block are walked; the unfinished entry at its end is
// copied to the other buffer's start and the next block read behind it. A
// buffer without a whole entry grows instead. The texts of a block
// are decoded on a second thread while the next block is walked and the
// records of the block before are added, so both cores work throughout.
class TLngProjectReader::TRegularLoad
{
public:
    TRegularLoad(TLngProjectReader &Reader, QFile &File, TLngProjectDB &ProjectDB)
        : FReader(Reader), FFile(File), FProjectDB(ProjectDB), FFileSize(File.size()),
          FBlockSize(Reader.FOptions.BlockSize), FTexts(FFileSize, Reader.TextBlockChars()),
          FScan(Reader.FOptions.BatchGrowth)
    {
        FScan.TranslationsOnly = Reader.FTranslationsOnly;
    }

    // False when the file is not in the regular layout or cannot be read.
    bool Run();
    const TLngProjectDBFile &Head() const { return FScan.Head; }

private:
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

    void Grow(TBlock &Block, qsizetype From);
    void ReserveOnce(qsizetype From, int Count);
    void StartDecoding(TBlock &Block);
    void AddRecords(TBlock &Block);
    void HandOver(TBlock &Block, TBlock &Other, qsizetype From);

    TLngProjectReader &FReader;
    QFile &FFile;
    TLngProjectDB &FProjectDB;
    const qint64 FFileSize;
    const qsizetype FBlockSize;
    TBlock FBlocks[2];
    TTextBlocks FTexts;
    TRegularScan FScan;
    bool FReserved = false;
    bool FPending = false;
    int FCurrent = 0;
    // Declared after the blocks and the texts, so it is joined before they go.
    TWorker FDecoder;
};

bool TLngProjectReader::TRegularLoad::Run()
{
    FBlocks[0].Buffer.resize(FBlockSize);
    for (;;) {
        TBlock &Block = FBlocks[FCurrent];
        TBlock &Other = FBlocks[1 - FCurrent];
        bool FileEnds = false;
        if (!FillBuffer(FFile, Block.Buffer, Block.Filled, FileEnds))
            return false;
        qsizetype From = 0;
        const TRegularScan::TResult Result =
            FScan.Scan(Block.Buffer.constData(), Block.Filled, From, FileEnds, Block.Batch, Block.Count);
        if (Result == TRegularScan::Irregular)
            return false;
        if (Result == TRegularScan::NeedMore && Block.Count == 0) {
            Grow(Block, From);
            continue;
        }
        Block.First = FScan.NextRecord - Block.Count;
        ReserveOnce(From, Block.Count);
        FDecoder.Join();
        if (FPending)
            FTexts.GiveBack(Other.Spans[0]);
        if (Result == TRegularScan::Finished) {
            if (FPending)
                AddRecords(Other);
            FReader.DecodeTexts(Block.Batch, Block.Count, FTexts, Block.Spans);
            AddRecords(Block);
            return true;
        }
        StartDecoding(Block);
        if (FPending)
            AddRecords(Other);
        FPending = true;
        HandOver(Block, Other, From);
        FCurrent = 1 - FCurrent;
    }
}

// No whole record yet: an entry longer than what was read. The buffer
// doubles and is walked again from the entry's start, so all the walks
// together cost about as much as one.
void TLngProjectReader::TRegularLoad::Grow(TBlock &Block, qsizetype From)
{
    const qsizetype Rest = Block.Filled - From;
    memmove(Block.Buffer.data(), Block.Buffer.constData() + From, size_t(Rest));
    Block.Filled = Rest;
    if (Block.Buffer.size() < Rest + qMax(Rest, FBlockSize))
        Block.Buffer.resize(Rest + qMax(Rest, FBlockSize));
}

// The rest of the records is about as large as the first block's.
void TLngProjectReader::TRegularLoad::ReserveOnce(qsizetype From, int Count)
{
    if (FReserved || Count == 0)
        return;
    FProjectDB.Reserve(int(qMin<qint64>(FFileSize / qMax<qsizetype>(From, 1) * Count, 1 << 24)));
    FReserved = true;
}

void TLngProjectReader::TRegularLoad::StartDecoding(TBlock &Block)
{
    Block.Spans[0] = FTexts.Take(TextRoom(Block.Batch, 0, Block.Count));
    Block.Spans[1] = TTextSpan();
    if (Block.Count > 0)
        FDecoder.Start([&Block] { DecodeRange(Block.Batch, 0, Block.Count, Block.Spans[0]); });
}

void TLngProjectReader::TRegularLoad::AddRecords(TBlock &Block)
{
    FReader.AddEntries(Block.Batch, Block.Count, Block.First, FProjectDB);
    Block.Count = 0;
}

// The unfinished entry moves to the other buffer, which has room for it and
// a block more.
void TLngProjectReader::TRegularLoad::HandOver(TBlock &Block, TBlock &Other, qsizetype From)
{
    const qsizetype Rest = Block.Filled - From;
    if (Other.Buffer.size() < Rest + FBlockSize)
        Other.Buffer.resize(Rest + FBlockSize);
    memcpy(Other.Buffer.data(), Block.Buffer.constData() + From, size_t(Rest));
    Other.Filled = Rest;
    Block.Filled = 0;
}

bool TLngProjectReader::LoadRegular(const QString &FileName, TLngProjectDB &ProjectDB)
{
    QFile File(FileName);
    if (QFileInfo(FileName).isDir() || !File.open(QIODevice::ReadOnly))
        return false;
    TRegularLoad Load(*this, File, ProjectDB);
    if (!Load.Run())
        return false;
    ReadGeneral(Load.Head(), ProjectDB);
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

TLngMetadata StoredMetadata(const TLngProjectDBFile &Store, TLngMetadata Metadata)
{
    Metadata.Author = Store.ReadString(QStringLiteral("General"), QStringLiteral("Author"), Metadata.Author);
    Metadata.Comment =
        Store.ReadString(QStringLiteral("General"), QStringLiteral("Comment"), Metadata.Comment);
    Metadata.Name = Store.ReadString(QStringLiteral("Language"), QStringLiteral("Name"), Metadata.Name);
    Metadata.Code = Store.ReadInteger(QStringLiteral("Language"), QStringLiteral("Code"), Metadata.Code);
    TLngVersion &Version = Metadata.Version;
    const QString Entry = QStringLiteral("Version");
    Version.Major = quint16(Store.ReadInteger(Entry, QStringLiteral("Major"), Version.Major));
    Version.Minor = quint16(Store.ReadInteger(Entry, QStringLiteral("Minor"), Version.Minor));
    Version.High = quint16(Store.ReadInteger(Entry, QStringLiteral("High"), Version.High));
    Version.Low = quint16(Store.ReadInteger(Entry, QStringLiteral("Low"), Version.Low));
    return Metadata;
}
