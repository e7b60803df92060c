// What a file was when it was read or written: its size, its modification
// time to the nanosecond and its identity, so that a change made by another
// program is noticed even where the file system keeps coarse times or the
// other program kept the size.
#pragma once

#include <QString>
#include <QtGlobal>

struct TFileStamp
{
    qint64 Size = -1;      // -1: no such file
    qint64 ModifiedNs = 0; // since the epoch
    // The file's device and inode; 0 where the system has none.
    quint64 Device = 0;
    quint64 Inode = 0;

    bool operator==(const TFileStamp &) const = default;
};

// The stamp of FileName as it is now; Size -1 when it cannot be seen.
TFileStamp FileStampOf(const QString &FileName);
