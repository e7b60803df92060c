// The byte sinks of the exporters: a file replaced atomically on Commit, a
// zlib compressor that writes its stream into another sink, bytes kept in
// memory, and a sink that passes its bytes on from a second thread.
#pragma once

#include "LngFileFormat.h"
#include "storage/TAtomicFileWriter.h"
#include "storage/TWorker.h"

#include <cstring>
#include <memory>
#include <vector>

class TFileSink : public TByteSink
{
public:
    explicit TFileSink(const QString &FileName) : FFile(FileName) {}
    void Write(const char *Data, qsizetype Size) override { FFile.Write(Data, Size); }
    using TByteSink::Write;
    void Commit() { FFile.Commit(); }

private:
    TAtomicFileWriter FFile;
};

// One zlib stream: level 1, window bits 15, memory level 8, default strategy.
class TDeflateSink : public TByteSink
{
public:
    explicit TDeflateSink(TByteSink &Target);
    ~TDeflateSink() override;
    void Write(const char *Data, qsizetype Size) override;
    using TByteSink::Write;
    // Writes the remaining compressed bytes and the stream's trailer.
    void Finish();

private:
    void DeflateBuffer(int Flush);
    void Deflate(const char *Data, qsizetype Size, int Flush);

    struct TState;
    std::unique_ptr<TState> FState;
    TByteSink &FTarget;
};

// Keeps its bytes in pieces of a fixed size: one growing array would be
// copied into fresh memory again and again as it grows.
class TMemorySink : public TByteSink
{
public:
    static constexpr qsizetype PieceSize = 1 << 18;

    void Write(const char *Data, qsizetype Size) override;
    using TByteSink::Write;
    // The bytes in order, every piece full but the last.
    const std::vector<QByteArray> &Pieces() const { return FPieces; }
    QByteArray Bytes() const;

private:
    std::vector<QByteArray> FPieces;
};

// Passes every byte on to Target in order, from a second thread: writes fill
// one buffer while the other's bytes go to Target, so a slow target (a
// compressor) works beside the writer. Target must not be touched otherwise
// until Finish returns.
class TThreadedSink : public TByteSink
{
public:
    explicit TThreadedSink(TByteSink &Target, qsizetype BufferSize = 1 << 20);
    void Write(const char *Data, qsizetype Size) override
    {
        if (Size <= FRoom.size() - FUsed) {
            memcpy(FRoom.data() + FUsed, Data, size_t(Size));
            FUsed += Size;
        } else {
            WriteOver(Data, Size);
        }
    }
    using TByteSink::Write;
    // Room for Size bytes behind those written, to be filled in place and
    // then counted by Used; null when the buffer cannot hold so many. The
    // bytes before may be passed on first.
    char *Room(qsizetype Size)
    {
        if (Size > FRoom.size() - FUsed) {
            if (Size > FRoom.size())
                return nullptr;
            HandOver();
        }
        return FRoom.data() + FUsed;
    }
    // Counts Size bytes filled in the room Room gave.
    void Used(qsizetype Size) { FUsed += Size; }
    // Passes on the rest and waits for Target; throws what Target threw.
    void Finish();

private:
    void WriteOver(const char *Data, qsizetype Size);
    void HandOver();

    TByteSink &FTarget;
    // The buffer being filled; the other one may be in Target's hands.
    QByteArray FRoom;
    QByteArray FPassed;
    qsizetype FUsed = 0;
    // Declared after the buffers, so it is joined before they go.
    TKeptWorker FWriter;
};
