// A replacing save (rename into place) gives a file a new inode, an in-place
// write a new time; either shows in the stamp.
#include "FileStamp.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#else
#include <QDateTime>
#include <QFileInfo>
#endif

TFileStamp FileStampOf(const QString &FileName)
{
    TFileStamp Stamp;
#ifdef Q_OS_UNIX
    struct stat Status;
    if (::stat(QFile::encodeName(FileName).constData(), &Status) != 0)
        return Stamp;
    Stamp.Size = qint64(Status.st_size);
    Stamp.ModifiedNs = qint64(Status.st_mtim.tv_sec) * 1000000000 + qint64(Status.st_mtim.tv_nsec);
    Stamp.Device = quint64(Status.st_dev);
    Stamp.Inode = quint64(Status.st_ino);
#else
    const QFileInfo Info(FileName);
    if (!Info.exists())
        return Stamp;
    Stamp.Size = Info.size();
    Stamp.ModifiedNs = Info.lastModified().toMSecsSinceEpoch() * 1000000;
#endif
    return Stamp;
}
