// Lines are gathered in a buffer and written in large blocks; a failed block
// write is reported at once, so Commit never puts a short file in place.
#include "TBLAnsiTextFileWriter.h"

#include "model/EKorlaneError.h"

#include <QDir>
#include <QFileInfo>

namespace {
constexpr qsizetype FlushSize = 1 << 18;
}

TBLAnsiTextFileWriter::TBLAnsiTextFileWriter(const QString &FileName) : FStream(FileName)
{
    const QFileInfo Info(FileName);
    if (FileName.isEmpty())
        throw EFileError(FileName, QStringLiteral("no file name given"));
    if (Info.isDir())
        throw EFileError(FileName, QStringLiteral("is a directory, not a file"));
    if (!QDir().mkpath(Info.absolutePath()))
        throw EFileError(FileName, QStringLiteral("its directory cannot be created"));
    // With the fallback on, QSaveFile would write straight into the target when no temporary file
    // can be made beside it, and a writer dropped midway would have destroyed the previous file.
    FStream.setDirectWriteFallback(false);
    if (!FStream.open(QIODevice::WriteOnly))
        Fail(QStringLiteral("cannot be created"));
    // WriteLn tests the size after appending, so the buffer can pass FlushSize by one line; with
    // 262,100 bytes held, a line of 1,000 still fits in the extra 4,096 without a reallocation.
    FBuffer.reserve(FlushSize + 4096);
}

TBLAnsiTextFileWriter::~TBLAnsiTextFileWriter()
{
    if (!FCommitted && FStream.isOpen())
        FStream.cancelWriting();
}

void TBLAnsiTextFileWriter::WriteLn(QByteArrayView Line)
{
    FBuffer.append(Line.data(), Line.size());
    FBuffer.append("\r\n", 2);
    if (FBuffer.size() >= FlushSize)
        Flush();
}

void TBLAnsiTextFileWriter::Flush()
{
    if (FBuffer.isEmpty())
        return;
    if (FStream.write(FBuffer) != FBuffer.size())
        Fail(QStringLiteral("cannot be written"));
    // Resizing to zero keeps the reserved memory for the next block, where clear() would free it.
    FBuffer.resize(0);
}

void TBLAnsiTextFileWriter::Commit()
{
    Flush();
    if (!FStream.commit())
        Fail(QStringLiteral("cannot be written"));
    FCommitted = true;
}

void TBLAnsiTextFileWriter::Fail(const QString &What)
{
    // The reason is read first, because cancelWriting puts an error of its own in its place.
    const QString Reason = QStringLiteral("%1: %2").arg(What, FStream.errorString());
    if (FStream.isOpen())
        FStream.cancelWriting();
    throw EFileError(FStream.fileName(), Reason);
}
