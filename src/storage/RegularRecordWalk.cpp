// One buffer, read a block at a time: the whole entries in it are scanned
// and visited, the unfinished entry at its end moves to its start and the
// next block is read behind it. Everything runs on the caller's thread: the
// jobs that walk are as cheap per record as a hand-over would be.
#include "RegularRecordWalk.h"

#include "ByteSearch.h"
#include "model/AsciiText.h"
#include "model/EKorlaneError.h"

#include <QFileInfo>
#include <cstring>

bool FillBuffer(QFile &File, QByteArray &Buffer, qsizetype &Filled, bool &FileEnds)
{
    while (!FileEnds && Filled < Buffer.size()) {
        const qint64 Read = File.read(Buffer.data() + Filled, Buffer.size() - Filled);
        if (Read < 0)
            return false;
        FileEnds = Read == 0;
        Filled += qsizetype(Read);
    }
    return true;
}

TRegularRecordWalk::TRegularRecordWalk(qsizetype BlockSize) : FBlockSize(qMax<qsizetype>(BlockSize, 1))
{
}

bool TRegularRecordWalk::Run(const QString &FileName, const TVisit &Visit)
{
    // A pipe or a device is the full reading's to refuse.
    QFile File(FileName);
    if (!QFileInfo(FileName).isFile() || !File.open(QIODevice::ReadOnly))
        return false;
    TRegularScan Scan(256);
    Scan.WrittenFormItems = WrittenFormItems;
    if (!Walk(File, Scan, Visit))
        return false;
    if (Scan.NextRecord == 0)
        throw ENoStringsError(FileName);
    FHead = Scan.Head;
    return true;
}

bool TRegularRecordWalk::Walk(QFile &File, TRegularScan &Scan, const TVisit &Visit)
{
    QByteArray Buffer(FBlockSize, Qt::Uninitialized);
    qsizetype Filled = 0;
    bool FileEnds = false;
    std::vector<TEntryFields> Batch;
    for (;;) {
        if (!FillBuffer(File, Buffer, Filled, FileEnds))
            return false;
        qsizetype From = 0;
        int Count = 0;
        const TRegularScan::TResult Result =
            Scan.Scan(Buffer.constData(), Filled, From, FileEnds, Batch, Count);
        if (Result == TRegularScan::Irregular)
            return false;
        if (Count > 0 && Scan.NextRecord == Count)
            FHead = Scan.Head;
        for (int Index = 0; Index < Count; ++Index)
            if (!Visit(Batch[size_t(Index)]))
                return false;
        if (Result == TRegularScan::Finished)
            return true;
        // An entry longer than the buffer doubles it, so its walks together
        // cost about as much as one.
        const qsizetype Rest = Filled - From;
        memmove(Buffer.data(), Buffer.constData() + From, size_t(Rest));
        Filled = Rest;
        if (Buffer.size() < Rest + qMax(Rest, FBlockSize))
            Buffer.resize(Rest + qMax(Rest, FBlockSize));
    }
}

bool TGroupOrder::Follows(const TEntryFields &Fields)
{
    // The same bytes are the same group; other bytes may still name it (in
    // other letter case, or with an entity). A missing name is the empty one.
    const QByteArrayView Stored = Fields.Stored[RecordItem::Group];
    if (FStarted && SameBytes(Stored, FStored))
        return true;
    FStored = Stored.toByteArray();
    const QString Name = StoredText::Decode(Stored);
    const QString Folded = AsciiFoldUpper(Name);
    if (FStarted && Folded == FFolded)
        return true;
    if (FClosed.contains(Folded))
        return false;
    if (FStarted)
        FClosed.insert(FFolded);
    FFolded = Folded;
    FName = Name;
    FStarted = true;
    ++FGroups;
    return true;
}

QStringView TTextDecoder::Decode(const TEntryFields &Fields, RecordItem::TIndex Item)
{
    if (!Fields.Found[Item])
        return QStringView();
    const QByteArrayView Stored = Fields.Stored[Item];
    // A text decodes to at most as many code units as it has bytes.
    if (FBuffer.size() < size_t(Stored.size()) + 1)
        FBuffer.resize(size_t(Stored.size()) + 1);
    return QStringView(FBuffer.data(), StoredText::DecodeInto(Stored, FBuffer.data()));
}
