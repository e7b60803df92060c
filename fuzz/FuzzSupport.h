// What the fuzz targets share: a check that stops the run with a readable
// message (libFuzzer then saves the input as a crash), a scratch folder for
// file round trips, and the input as Qt types.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

[[noreturn]] void FuzzFail(const char *Condition, const char *File, int Line, const QString &Detail);

// Stays active in release builds, unlike assert.
#define FUZZ_CHECK(Condition, Detail)                                                                        \
    do {                                                                                                     \
        if (!(Condition))                                                                                    \
            FuzzFail(#Condition, __FILE__, __LINE__, (Detail));                                              \
    } while (false)

// A file name in a folder of this process's own, removed when the run ends.
QString ScratchPath(const char *Name);

// Writes Bytes to Path, replacing it; stops the run when that fails.
void WriteScratchFile(const QString &Path, const QByteArray &Bytes);
QByteArray ReadScratchFile(const QString &Path);

inline QByteArray InputBytes(const uint8_t *Data, size_t Size)
{
    return QByteArray(reinterpret_cast<const char *>(Data), qsizetype(Size));
}

// The first byte chooses how the rest becomes a text: as UTF-8, which makes
// digits, signs, markers and line breaks easy to reach, or as raw UTF-16 code
// units, which also gives unpaired surrogates, digits of other scripts and a
// leading byte-order mark (QString::fromUtf16 would drop the mark).
QString InputText(const uint8_t *Data, size_t Size);
