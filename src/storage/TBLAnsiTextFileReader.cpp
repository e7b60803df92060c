// The lines are not split up front: the reader counts them once and then
// walks the file's bytes as lines are asked for, so a file costs its own size
// in memory and nothing per line.
#include "TBLAnsiTextFileReader.h"

#include "model/EKorlaneError.h"

#include <QFile>
#include <QFileInfo>

TBLAnsiTextFileReader::TBLAnsiTextFileReader(const QString &FileName)
{
    if (QFileInfo(FileName).isDir())
        throw EFileError(FileName, QStringLiteral("is a directory, not a file"));
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        throw EFileError(FileName, QStringLiteral("cannot be opened: %1").arg(File.errorString()));
    FData = File.readAll();
    if (File.error() != QFileDevice::NoError || !File.atEnd())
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
    const char *P = FData.constData();
    const qsizetype N = FData.size();
    qint64 Count = 0;
    qsizetype LineStart = 0;
    for (qsizetype I = 0; I < N; ++I) {
        const char C = P[I];
        if (C == '\r' || C == '\n') {
            ++Count;
            if (C == '\r' && I + 1 < N && P[I + 1] == '\n')
                ++I;
            LineStart = I + 1;
        }
    }
    if (LineStart < N)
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
    qsizetype I = Start;
    while (I < N && P[I] != '\r' && P[I] != '\n')
        ++I;
    const QByteArrayView Line(P + Start, I - Start);
    if (I < N) {
        if (P[I] == '\r' && I + 1 < N && P[I + 1] == '\n')
            ++I;
        ++I;
    }
    FPos = I;
    ++FCursor;
    return Line;
}

QByteArray TBLAnsiTextFileReader::ReadLn()
{
    return ReadLnView().toByteArray();
}
