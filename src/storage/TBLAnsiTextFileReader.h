// Loads a whole file and hands out its lines one by one, byte for byte.
// A line ends at CR, LF or CR LF; the terminators are not part of the line.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QIODevice;

class TBLAnsiTextFileReader
{
public:
    // Throws EFileError naming the file when it cannot be opened or read.
    explicit TBLAnsiTextFileReader(const QString &FileName);
    // Reads the device to its end; Name is used in error messages.
    TBLAnsiTextFileReader(QIODevice &Device, const QString &Name);
    static TBLAnsiTextFileReader FromBytes(const QByteArray &Data);

    // The next line, or an empty string when all lines have been read.
    QByteArray ReadLn();
    void ReadLn(QByteArray &Value) { Value = ReadLn(); }
    // As ReadLn, without a copy; valid while the reader lives.
    QByteArrayView ReadLnView();

    // Named Eof, not EOF, which the C library defines as a macro.
    bool Eof() const { return FCursor >= FLnCount; }
    qint64 LnCount() const { return FLnCount; }
    // The file's size in bytes.
    qsizetype Size() const { return FData.size(); }

private:
    explicit TBLAnsiTextFileReader(const QByteArray &Data, int);
    void CountLines();

    QByteArray FData;
    qsizetype FPos = 0;
    qint64 FCursor = 0;
    qint64 FLnCount = 0;
};
