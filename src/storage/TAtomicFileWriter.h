// Writes a file that takes the place of any previous file only when it is
// complete. Bytes go to a temporary file beside the target; Commit renames it
// into place. A writer destroyed without a successful Commit leaves the
// previous file as it was and no temporary file behind.
#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <cstring>

class TAtomicFileWriter
{
public:
    // A file's folder must exist unless the writer is told to create it: a
    // mistyped path must not make a tree of folders. A name without a
    // directory means the current directory. Throws EFileError naming the
    // file.
    enum class TFolder { MustExist, Create };
    explicit TAtomicFileWriter(const QString &FileName, TFolder Folder = TFolder::MustExist);
    ~TAtomicFileWriter();
    TAtomicFileWriter(const TAtomicFileWriter &) = delete;
    TAtomicFileWriter &operator=(const TAtomicFileWriter &) = delete;

    void Write(const char *Data, qsizetype Size)
    {
        // An empty view may have no data at all.
        if (Size <= 0)
            return;
        memcpy(Room(Size), Data, size_t(Size));
        FUsed += Size;
    }
    // Room for Size bytes behind what was written, to be written in place;
    // WrittenTo then says how far they were written.
    char *Room(qsizetype Size)
    {
        if (Size > FBuffer.size() - FUsed)
            MakeRoom(Size);
        return FBuffer.data() + FUsed;
    }
    // The room given last was written up to End.
    void WrittenTo(const char *End) { FUsed = End - FBuffer.constData(); }
    // Flushes and puts the file in place; throws EFileError on any failure.
    void Commit();

private:
    void MakeRoom(qsizetype Size);
    void Flush();
    [[noreturn]] void Fail(const QString &What);

    QSaveFile FFile;
    QByteArray FBuffer;
    qsizetype FUsed = 0;
    bool FCommitted = false;
};
