// Small writes are gathered in a buffer and written in large blocks; a failed
// block write is reported at once, so Commit never puts a short file in place.
#include "TAtomicFileWriter.h"

#include "model/EKorlaneError.h"

#include <QDir>
#include <QFileInfo>

namespace {
constexpr qsizetype FlushSize = 1 << 18;
}

TAtomicFileWriter::TAtomicFileWriter(const QString &FileName, TFolder Folder) : FFile(FileName)
{
    const QFileInfo Info(FileName);
    if (FileName.isEmpty())
        throw EFileError(FileName, QStringLiteral("no file name given"));
    if (Info.isDir())
        throw EFileError(FileName, QStringLiteral("is a directory, not a file"));
    if (Folder == TFolder::Create) {
        if (!QDir().mkpath(Info.absolutePath()))
            throw EFileError(FileName, QStringLiteral("its directory cannot be created"));
    } else if (!QFileInfo(Info.absolutePath()).isDir()) {
        throw EFileError(FileName, QStringLiteral("The folder %1 does not exist")
                                       .arg(QDir::toNativeSeparators(Info.absolutePath())));
    }
    FFile.setDirectWriteFallback(false);
    // Unbuffered: QSaveFile::commit ignores a failure to flush its own
    // buffer and would put a short file in place; this class buffers itself.
    if (!FFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        Fail(QStringLiteral("cannot be created"));
    FBuffer.resize(FlushSize);
}

TAtomicFileWriter::~TAtomicFileWriter()
{
    if (!FCommitted && FFile.isOpen())
        FFile.cancelWriting();
}

void TAtomicFileWriter::MakeRoom(qsizetype Size)
{
    Flush();
    // A single write larger than the buffer gets a buffer of its size.
    if (Size > FBuffer.size())
        FBuffer.resize(Size);
}

void TAtomicFileWriter::Flush()
{
    // A write cut short sets no error; the write of the rest fails at once
    // and says why (a full disk, say).
    for (qsizetype Done = 0; Done < FUsed;) {
        const qint64 Written = FFile.write(FBuffer.constData() + Done, FUsed - Done);
        if (Written <= 0)
            Fail(QStringLiteral("cannot be written"));
        Done += qsizetype(Written);
    }
    FUsed = 0;
}

void TAtomicFileWriter::Commit()
{
    Flush();
    if (!FFile.commit())
        Fail(QStringLiteral("cannot be written"));
    FCommitted = true;
}

void TAtomicFileWriter::Fail(const QString &What)
{
    const QString Reason = QStringLiteral("%1: %2").arg(What, FFile.errorString());
    if (FFile.isOpen())
        FFile.cancelWriting();
    throw EFileError(FFile.fileName(), Reason);
}
