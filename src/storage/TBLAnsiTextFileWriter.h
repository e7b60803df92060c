// Writes a file line by line, each line followed by CR LF.
//
// The file is replaced atomically: lines go to a temporary file that takes
// the file's place only on Commit. A writer destroyed without a successful
// Commit leaves the previous file as it was and no temporary file behind.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

class TBLAnsiTextFileWriter
{
public:
    // Creates the file's missing directories (a name without a directory
    // means the current directory). Throws EFileError naming the file.
    explicit TBLAnsiTextFileWriter(const QString &FileName);
    ~TBLAnsiTextFileWriter();
    TBLAnsiTextFileWriter(const TBLAnsiTextFileWriter &) = delete;
    TBLAnsiTextFileWriter &operator=(const TBLAnsiTextFileWriter &) = delete;

    void WriteLn(QByteArrayView Line);
    // Flushes and puts the file in place; throws EFileError on any failure.
    void Commit();

private:
    void Flush();
    [[noreturn]] void Fail(const QString &What);

    QSaveFile FStream;
    QByteArray FBuffer;
    bool FCommitted = false;
};
