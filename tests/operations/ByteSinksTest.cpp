// The sink that passes its bytes on from a second thread must pass exactly
// what it was given, in order, however the writes are cut, and a failure of
// its target must come back to the writer.
#include "operations/ByteSinks.h"

#include "model/EKorlaneError.h"

#include <cstring>
#include <gtest/gtest.h>
#include <iterator>

namespace {

// Bytes that differ from position to position, so a lost, doubled or
// reordered piece shows.
QByteArray Pattern(qsizetype Size)
{
    QByteArray Bytes(Size, Qt::Uninitialized);
    for (qsizetype I = 0; I < Size; ++I)
        Bytes[I] = char((I * 7919 + I / 251) % 253);
    return Bytes;
}

// Writes Bytes in pieces of the sizes in Cuts, over and over.
void WriteCut(TByteSink &Sink, const QByteArray &Bytes, std::initializer_list<qsizetype> Cuts)
{
    qsizetype At = 0;
    for (size_t Turn = 0; At < Bytes.size(); ++Turn) {
        const qsizetype Piece = qMin(*(Cuts.begin() + Turn % Cuts.size()), Bytes.size() - At);
        Sink.Write(Bytes.constData() + At, Piece);
        At += Piece;
    }
}

QByteArray Compressed(const QByteArray &Bytes, bool Threaded, std::initializer_list<qsizetype> Cuts)
{
    TMemorySink Memory;
    TDeflateSink Compressor(Memory);
    if (Threaded) {
        TThreadedSink Beside(Compressor, 4096);
        WriteCut(Beside, Bytes, Cuts);
        Beside.Finish();
    } else {
        WriteCut(Compressor, Bytes, Cuts);
    }
    Compressor.Finish();
    return Memory.Bytes();
}

TEST(ThreadedSink, PassesOnExactlyWhatItIsGivenWhereverWritesAreCut)
{
    const QByteArray Bytes = Pattern(300000);
    // Around the threaded buffer (4096), the compressor's (65536) and beyond both.
    const std::initializer_list<qsizetype> Cuts[] = {
        {1, 4095}, {4095, 1, 4096, 4097}, {8191, 8193}, {65535, 1, 65536}, {65537, 3}, {200001}, {0, 5}};
    const QByteArray OneThread = Compressed(Bytes, false, {1000});
    for (const auto &Cut : Cuts) {
        TMemorySink Memory;
        TThreadedSink Beside(Memory, 4096);
        WriteCut(Beside, Bytes, Cut);
        Beside.Finish();
        EXPECT_TRUE(Memory.Bytes() == Bytes) << "cut first at " << *Cut.begin();
        EXPECT_TRUE(Compressed(Bytes, true, Cut) == OneThread) << "cut first at " << *Cut.begin();
        EXPECT_TRUE(Compressed(Bytes, false, Cut) == OneThread) << "cut first at " << *Cut.begin();
    }
}

// Pieces filled in place where the buffer has room for them, written the
// usual way where it never can, come out in order as written.
TEST(ThreadedSink, PiecesFilledInPlaceComeOutInOrderWithTheWrittenOnes)
{
    const QByteArray Bytes = Pattern(300000);
    const qsizetype Cuts[] = {3000, 1, 4096, 5000, 700, 4095};
    TMemorySink Memory;
    TThreadedSink Beside(Memory, 4096);
    qsizetype At = 0;
    for (size_t Turn = 0; At < Bytes.size(); ++Turn) {
        const qsizetype Piece = qMin(Cuts[Turn % std::size(Cuts)], Bytes.size() - At);
        if (char *const Room = Beside.Room(Piece)) {
            EXPECT_LE(Piece, 4096);
            memcpy(Room, Bytes.constData() + At, size_t(Piece));
            Beside.Used(Piece);
        } else {
            EXPECT_GT(Piece, 4096);
            Beside.Write(Bytes.constData() + At, Piece);
        }
        At += Piece;
    }
    Beside.Finish();
    EXPECT_TRUE(Memory.Bytes() == Bytes);
}

// Fails once it has taken Limit bytes, as a full disk would.
class TFullSink : public TByteSink
{
public:
    void Write(const char *, qsizetype Size) override
    {
        FTaken += Size;
        if (FTaken > 1000)
            throw EKorlaneError(QStringLiteral("disk full"));
    }
    using TByteSink::Write;

private:
    qsizetype FTaken = 0;
};

// From a later write while the buffers are small, from Finish while the
// bytes all fit in one.
TEST(ThreadedSink, AFailureOfTheTargetComesBackToTheWriter)
{
    const QByteArray Bytes = Pattern(2000);
    for (const qsizetype BufferSize : {qsizetype(64), qsizetype(4096)}) {
        TFullSink Full;
        TThreadedSink Beside(Full, BufferSize);
        try {
            Beside.Write(Bytes);
            Beside.Finish();
            ADD_FAILURE() << "no failure with a buffer of " << BufferSize;
        } catch (const EKorlaneError &Error) {
            EXPECT_EQ(Error.Message(), QStringLiteral("disk full"));
        }
    }
}

} // namespace
