// The compressor gathers small writes in a buffer, so records can be written
// one field at a time without a deflate call per field; a large write while
// the buffer is empty is compressed where it stands.
#include "ByteSinks.h"

#include "model/EKorlaneError.h"

#include <cstring>
#include <system_error>
#include <utility>
#include <zlib.h>

namespace {
// Each deflate call goes on from a cache the records' decoding has since
// filled: in 1 MiB calls an export took an eighth less time than in 64 KiB
// ones, with the same stream.
constexpr qsizetype BufferSize = 1 << 20;
} // namespace

struct TDeflateSink::TState
{
    // Zeroed because deflateInit2 reads the allocator fields, and null there selects zlib's own.
    z_stream Stream{};
    QByteArray Input;
    qsizetype Used = 0;
    QByteArray Output;
    bool Open = false;
};

TDeflateSink::TDeflateSink(TByteSink &Target) : FState(std::make_unique<TState>()), FTarget(Target)
{
    if (deflateInit2(&FState->Stream, 1, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw EKorlaneError(QStringLiteral("The compressor cannot be started."));
    FState->Open = true;
    FState->Input.resize(BufferSize);
    FState->Output.resize(BufferSize);
}

// Without Finish only zlib's memory is released: bytes still gathered are dropped, and the stream
// in the target stays without its end.
TDeflateSink::~TDeflateSink()
{
    if (FState->Open)
        deflateEnd(&FState->Stream);
}

void TDeflateSink::Write(const char *Data, qsizetype Size)
{
    // The stream does not depend on how its input is cut into pieces: a
    // piece of half the buffer or more is not worth the copy.
    if (FState->Used == 0 && Size >= BufferSize / 2) {
        Deflate(Data, Size, Z_NO_FLUSH);
        return;
    }
    while (Size > 0) {
        const qsizetype Part = qMin(Size, BufferSize - FState->Used);
        memcpy(FState->Input.data() + FState->Used, Data, size_t(Part));
        FState->Used += Part;
        Data += Part;
        Size -= Part;
        if (FState->Used == BufferSize)
            DeflateBuffer(Z_NO_FLUSH);
    }
}

void TDeflateSink::Finish()
{
    // Needed even with nothing gathered, since Z_FINISH writes the trailer. If this throws, Open
    // stays true and the destructor frees the stream.
    DeflateBuffer(Z_FINISH);
    deflateEnd(&FState->Stream);
    FState->Open = false;
}

void TDeflateSink::DeflateBuffer(int Flush)
{
    Deflate(FState->Input.constData(), FState->Used, Flush);
    FState->Used = 0;
}

void TDeflateSink::Deflate(const char *Data, qsizetype Size, int Flush)
{
    z_stream &Z = FState->Stream;
    Z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Data));
    Z.avail_in = uInt(Size);
    int Result = Z_OK;
    // A full output buffer may mean that zlib holds more, so the loop goes on until room is left
    // over; Z_FINISH must also reach Z_STREAM_END.
    do {
        Z.next_out = reinterpret_cast<Bytef *>(FState->Output.data());
        Z.avail_out = uInt(FState->Output.size());
        Result = deflate(&Z, Flush);
        // Z_BUF_ERROR passes: it comes when the last round filled the output exactly and nothing
        // was left to do.
        if (Result == Z_STREAM_ERROR)
            throw EKorlaneError(QStringLiteral("The compressor failed."));
        FTarget.Write(FState->Output.constData(), FState->Output.size() - qsizetype(Z.avail_out));
    } while (Z.avail_out == 0 || (Flush == Z_FINISH && Result != Z_STREAM_END));
}

void TMemorySink::Write(const char *Data, qsizetype Size)
{
    while (Size > 0) {
        // A write of 300000 into an empty sink makes pieces of 262144 and 37856 bytes; the
        // reserved room spares a piece from being reallocated as it fills.
        if (FPieces.empty() || FPieces.back().size() == PieceSize) {
            FPieces.emplace_back();
            FPieces.back().reserve(PieceSize);
        }
        QByteArray &Last = FPieces.back();
        const qsizetype Part = qMin(Size, PieceSize - Last.size());
        Last.append(Data, Part);
        Data += Part;
        Size -= Part;
    }
}

QByteArray TMemorySink::Bytes() const
{
    QByteArray All;
    for (const QByteArray &Piece : FPieces)
        All += Piece;
    return All;
}

// The buffers hold at least one byte, as WriteOver would never end with a size of zero.
TThreadedSink::TThreadedSink(TByteSink &Target, qsizetype BufferSize)
    : FTarget(Target), FRoom(qMax<qsizetype>(BufferSize, 1), Qt::Uninitialized),
      FPassed(FRoom.size(), Qt::Uninitialized)
{
}

void TThreadedSink::Finish()
{
    HandOver();
    FWriter.Join();
}

void TThreadedSink::WriteOver(const char *Data, qsizetype Size)
{
    while (Size > 0) {
        const qsizetype Part = qMin(Size, FRoom.size() - FUsed);
        memcpy(FRoom.data() + FUsed, Data, size_t(Part));
        FUsed += Part;
        Data += Part;
        Size -= Part;
        if (FUsed == FRoom.size())
            HandOver();
    }
}

// The full buffer goes to the writer once it has passed on the one before;
// a failure of Target comes back here.
void TThreadedSink::HandOver()
{
    FWriter.Join();
    FRoom.swap(FPassed);
    const qsizetype Count = std::exchange(FUsed, 0);
    const char *const Full = FPassed.constData();
    if (Count == 0)
        return;
    try {
        FWriter.Start([this, Full, Count] { FTarget.Write(Full, Count); });
    } catch (const std::system_error &) {
        // No thread to be had: the bytes go on from here.
        FTarget.Write(Full, Count);
    }
}
