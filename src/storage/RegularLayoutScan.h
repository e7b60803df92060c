// The project file's regular layout, as this program writes it: one
// construct per line, entries in order, each record's items in the writer's
// order. The scan walks it block by block and collects each record's items
// as stored; at the first line that differs in any way it gives up, and the
// generic store reads the file instead.
#pragma once

#include "StoredText.h"
#include "TLngProjectDBFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <utility>
#include <vector>

class TTextSpan;
class TBlockLines;

// One entry's items as stored, found by one walk over them (each by its first
// occurrence, as ten separate look-ups would), and its three texts decoded.
struct TEntryFields
{
    QByteArrayView Stored[RecordItem::Count];
    bool Found[RecordItem::Count] = {};
    // Set when the stored value is known to be in the written form
    // (StoredText::IsWrittenForm); unset tells nothing.
    bool WrittenForm[RecordItem::Count] = {};
    // Where the three texts (OValue, TValue, Comment) were decoded to.
    const TTextSpan *Span = nullptr;
    qsizetype Offset[3] = {};
    qsizetype Length[3] = {};
    // Set when the hashes were already checked and converted.
    bool HashesRead = false;
    quint64 ValueCRC = 0;
    quint32 OwnerCRC = 0;
};

// A flag item is set unless it is missing or the text "0"; no escaped form
// decodes to "0".
inline bool IsSet(const TEntryFields &Fields, RecordItem::TIndex F)
{
    const QByteArrayView Stored = Fields.Stored[F];
    return Fields.Found[F] && !(Stored.size() == 1 && Stored[0] == '0');
}

// A field keeps its first item.
inline void TakeItem(TEntryFields &Fields, int F, QByteArrayView Value)
{
    if (!Fields.Found[F]) {
        Fields.Found[F] = true;
        Fields.Stored[F] = Value;
    }
}

// Each field is taken from its first item, names compared without letter
// case; other items are ignored. Expected is the field the writer puts at
// the item's position.
void TakeRecordItem(TEntryFields &Fields, QByteArrayView Name, QByteArrayView Value, int Expected);
// An owner hash: a decimal number of 32 bits without sign.
bool OwnerHashValue(QByteArrayView Stored, quint32 &Hash);

// Walks the whole entries of one block. Nothing is kept between blocks but
// where the walk stands, so a block may end anywhere: the entry it cuts off
// is walked again from its start with the next block.
class TRegularScan
{
public:
    enum TResult { Irregular, NeedMore, Finished };

    // BatchGrowth: the records a full batch grows by, beyond doubling.
    explicit TRegularScan(int BatchGrowth) : FBatchGrowth(size_t(qMax(BatchGrowth, 1))) {}

    // Walks Data[From, Size) and moves From behind the last whole entry;
    // records go to Batch from Count on.
    TResult Scan(const char *Data, qsizetype Size, qsizetype &From, bool FileEnds,
                 std::vector<TEntryFields> &Batch, int &Count);

    // The metadata entries before the first record, as the generic store
    // would hold them.
    TLngProjectDBFile Head;
    int NextRecord = 0;
    // Native texts and comments are left out of the records.
    bool TranslationsOnly = false;
    // The items, a bit each by RecordItem index, whose values are checked
    // for the written form on the way when they come in the writer's order
    // (TEntryFields::WrittenForm).
    unsigned WrittenFormItems = 0;

private:
    enum TStage { Prolog, Body, Closed };
    TResult ScanEntry(TBlockLines &Lines, QByteArrayView Name, std::vector<TEntryFields> &Batch, int &Count);
    TResult ScanItems(TBlockLines &Lines, QByteArrayView Name, TEntryFields *Fields);
    bool NextRecordItem(TBlockLines &Lines, int Position, TEntryFields &Fields) const;
    TResult KeepHead(QByteArrayView Name);
    TResult FinishRecord(TEntryFields &Fields, int &Count);

    const size_t FBatchGrowth;
    TStage FStage = Prolog;
    QByteArray FRecordName = "Entry-0";
    std::vector<std::pair<QByteArrayView, QByteArrayView>> FHeadItems;
};
