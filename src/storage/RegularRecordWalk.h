// The records of a project file in the regular layout, one at a time in file
// order, for the jobs that need a few items of each and no database: a
// record's items stay as stored, and only the texts a job asks for are
// decoded. A file the regular scan gives up on is left to the full reading
// (TLngProjectReader), which also gives the errors.
#pragma once

#include "RegularLayoutScan.h"

#include <QFile>
#include <QSet>
#include <QString>
#include <functional>
#include <vector>

class TRegularRecordWalk
{
public:
    // Visit sees each record in file order and returns false to stop.
    using TVisit = std::function<bool(const TEntryFields &Fields)>;

    // BlockSize: bytes read at once; below 1 counts as 1.
    explicit TRegularRecordWalk(qsizetype BlockSize = 512 * 1024);

    // False when the file is not a readable file in the regular layout, or
    // Visit stopped: then what Visit saw counts for nothing and the file is
    // to be read whole. Throws ENoStringsError for a regular file without
    // records, as loading it would.
    bool Run(const QString &FileName, const TVisit &Visit);

    // The metadata entries of the walk, as the generic store holds them:
    // known from the first record's visit on, as they come before it.
    const TLngProjectDBFile &Head() const { return FHead; }

    // The items (TRegularScan::WrittenFormItems) checked for the written
    // form as they are scanned.
    unsigned WrittenFormItems = 0;

private:
    bool Walk(QFile &File, TRegularScan &Scan, const TVisit &Visit);

    qsizetype FBlockSize;
    TLngProjectDBFile FHead;
};

// Reads behind the Filled bytes of Buffer until it is full or the file
// ends; false on a read error.
bool FillBuffer(QFile &File, QByteArray &Buffer, qsizetype &Filled, bool &FileEnds);

// Whether records come in the database's order: records go to the end of
// their group, groups in order of first appearance, names compared without
// ASCII letter case. That is file order until a group comes back after
// another one.
class TGroupOrder
{
public:
    // False for the first record that the database would put elsewhere.
    bool Follows(const TEntryFields &Fields);
    // The group of the last record that followed, named as the database
    // names it: as its first record does.
    const QString &GroupName() const { return FName; }
    // How many groups the records so far opened.
    int Groups() const { return FGroups; }

private:
    bool FStarted = false;
    int FGroups = 0;
    QString FName;
    QByteArray FStored;
    QString FFolded;
    QSet<QString> FClosed;
};

// Decodes one stored text into a buffer kept from text to text.
class TTextDecoder
{
public:
    // The item's text, valid until the next call; null when the record
    // lacks the item.
    QStringView Decode(const TEntryFields &Fields, RecordItem::TIndex Item);

private:
    std::vector<char16_t> FBuffer;
};
