// Scratch files and failure reports for the fuzz targets.
#include "FuzzSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

void FuzzFail(const char *Condition, const char *File, int Line, const QString &Detail)
{
    std::fprintf(stderr, "FUZZ_CHECK failed at %s:%d: %s\n  %s\n", File, Line, Condition,
                 Detail.toUtf8().constData());
    // abort() need not flush open streams, and it ends the process at once, so that the fuzzer
    // sees a crash for this input.
    std::fflush(stderr);
    std::abort();
}

QString ScratchPath(const char *Name)
{
    // One folder serves the whole process, so the same name gives the same path for every input
    // and later inputs overwrite earlier files.
    static QTemporaryDir Dir;
    FUZZ_CHECK(Dir.isValid(), Dir.errorString());
    return Dir.filePath(QString::fromUtf8(Name));
}

void WriteScratchFile(const QString &Path, const QByteArray &Bytes)
{
    QFile File(Path);
    FUZZ_CHECK(File.open(QIODevice::WriteOnly | QIODevice::Truncate), File.errorString());
    FUZZ_CHECK(File.write(Bytes) == Bytes.size(), File.errorString());
}

QByteArray ReadScratchFile(const QString &Path)
{
    QFile File(Path);
    FUZZ_CHECK(File.open(QIODevice::ReadOnly), File.errorString());
    return File.readAll();
}

QString InputText(const uint8_t *Data, size_t Size)
{
    if (Size == 0)
        return QString();
    const QByteArray Rest = InputBytes(Data + 1, Size - 1);
    // The low bit of the first byte picks the decoding: odd takes the rest as raw UTF-16 units,
    // lone surrogates included, and drops an unpaired last byte.
    if (Data[0] & 1)
        return QString(reinterpret_cast<const QChar *>(Rest.constData()), Rest.size() / 2);
    return QString::fromUtf8(Rest);
}
