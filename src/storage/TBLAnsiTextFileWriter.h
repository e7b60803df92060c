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
        FStream.Write(Line.data(), Line.size());
        FStream.Write("\r\n", 2);
    }
    void Commit() { FStream.Commit(); }

private:
    TAtomicFileWriter FStream;
};
