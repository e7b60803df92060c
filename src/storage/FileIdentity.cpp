// Comparing spelt paths would miss "./x", "d/../x", symbolic links and hard
// links; the file system's own identity of a file catches them all.
#include "FileIdentity.h"

#ifdef Q_OS_UNIX
#include <QFile>
#include <sys/stat.h>
#else
#include <QFileInfo>
#endif

bool IsSameFile(const QString &A, const QString &B)
{
#ifdef Q_OS_UNIX
    struct stat StatA;
    struct stat StatB;
    if (::stat(QFile::encodeName(A).constData(), &StatA) != 0 ||
        ::stat(QFile::encodeName(B).constData(), &StatB) != 0)
        return false;
    return StatA.st_dev == StatB.st_dev && StatA.st_ino == StatB.st_ino;
#else
    // Hard links stay undetected here; canonical paths resolve the rest.
    const QString CanonicalA = QFileInfo(A).canonicalFilePath();
    return !CanonicalA.isEmpty() && CanonicalA == QFileInfo(B).canonicalFilePath();
#endif
}
