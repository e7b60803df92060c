// Writes a file line by line, each line followed by CR LF. The file is
// replaced atomically on Commit (see TAtomicFileWriter); a writer dropped
// without Commit leaves the previous file intact.
#pragma once

#include "TAtomicFileWriter.h"

#include <QByteArrayView>

class TBLAnsiTextFileWriter
{
public:
    // Throws EFileError naming the file.
    explicit TBLAnsiTextFileWriter(const QString &FileName) : FStream(FileName) {}

    void WriteLn(QByteArrayView Line)
    {
        Write(Line);
        FStream.Write("\r\n", 2);
    }
    // A line may also be written in parts, the last by WriteLn.
    void Write(QByteArrayView Part) { FStream.Write(Part.data(), Part.size()); }
    char *Room(qsizetype Size) { return FStream.Room(Size); }
    void WrittenTo(const char *End) { FStream.WrittenTo(End); }
    void Commit() { FStream.Commit(); }

private:
    TAtomicFileWriter FStream;
};
