// The lines are not split up front: the reader counts them once and then
// walks the file's bytes as lines are asked for, so a file costs its own size
// in memory and nothing per line.
#include "TBLAnsiTextFileReader.h"

#include "ByteSearch.h"
#include "model/EKorlaneError.h"
#include "model/HugePages.h"

#include <QFile>
#include <QFileInfo>

TBLAnsiTextFileReader::TBLAnsiTextFileReader(const QString &FileName)
{
    const QFileInfo Info(FileName);
    if (Info.isDir())
        throw EFileError(FileName, QStringLiteral("is a directory, not a file"));
    // A pipe or a device would block the reading or never end.
    if (Info.exists() && !Info.isFile())
        throw EFileError(FileName, QStringLiteral("is not a regular file"));
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        throw EFileError(FileName, QStringLiteral("cannot be opened: %1").arg(File.errorString()));
    // Read to the size the file has, not through readAll's doubling buffer.
    const qint64 Expected = File.size();
    FData.resize(qsizetype(Expected));
    AdviseHugePages(FData.constData(), size_t(FData.size()));
    const qint64 Read = File.read(FData.data(), Expected);
    if (Read < 0)
        throw EFileError(FileName, QStringLiteral("cannot be read: %1").arg(File.errorString()));
    FData.resize(qsizetype(Read));
    // A file that grows while it is read: take the rest too.
    FData += File.readAll();
    if (File.error() != QFileDevice::NoError)
        throw EFileError(FileName, QStringLiteral("cannot be read: %1").arg(File.errorString()));
    CountLines();
}

TBLAnsiTextFileReader::TBLAnsiTextFileReader(QIODevice &Device, const QString &Name)
{
    FData = Device.readAll();
    if (!Device.atEnd())
        throw EFileError(Name, QStringLiteral("cannot be read: %1").arg(Device.errorString()));
    CountLines();
}

TBLAnsiTextFileReader::TBLAnsiTextFileReader(const QByteArray &Data, int) : FData(Data)
{
    CountLines();
}

TBLAnsiTextFileReader TBLAnsiTextFileReader::FromBytes(const QByteArray &Data)
{
    return TBLAnsiTextFileReader(Data, 0);
}

void TBLAnsiTextFileReader::CountLines()
{
    // Every LF ends a line, and so does every CR that no LF follows.
    const char *P = FData.constData();
    const char *End = P + FData.size();
    qint64 Count = 0;
    for (const char *At = P; (At = static_cast<const char *>(memchr(At, '\n', size_t(End - At)))); ++At)
        ++Count;
    for (const char *At = P; (At = static_cast<const char *>(memchr(At, '\r', size_t(End - At)))); ++At)
        if (At + 1 == End || At[1] != '\n')
            ++Count;
    // Text after the last line end is a last line of its own.
    if (!FData.isEmpty() && End[-1] != '\n' && End[-1] != '\r')
        ++Count;
    FLnCount = Count;
}

QByteArrayView TBLAnsiTextFileReader::ReadLnView()
{
    if (FCursor < 0 || FCursor >= FLnCount)
        return {};
    const char *P = FData.constData();
    const qsizetype N = FData.size();
    const qsizetype Start = FPos;
    const qsizetype End = FindLineEnd(P + Start, P + N) - P;
    qsizetype Next = End;
    if (End < N)
        Next = (P[End] == '\r' && End + 1 < N && P[End + 1] == '\n') ? End + 2 : End + 1;
    FPos = Next;
    ++FCursor;
    return QByteArrayView(P + Start, End - Start);
}

QByteArray TBLAnsiTextFileReader::ReadLn()
{
    return ReadLnView().toByteArray();
}
