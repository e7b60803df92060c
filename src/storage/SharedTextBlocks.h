// Decoded texts are written one after another into large blocks that their
// strings share, each string holding a reference as a copy of a string would.
// A record's texts are then no heap blocks of their own: far fewer
// allocations, less memory per text, and the blocks can be backed by huge
// pages. A string that is changed later gets a block of its own as usual; a
// shared block goes when its last string and span do.
//
// Sharing needs Qt's internal string data, so it is built only for the Qt
// versions it has been tested with. With any other, or with
// KORLANE_PLAIN_TEXT_BLOCKS, each text is an ordinary copy: the same
// interface and the same strings, only more allocations.
#pragma once

#include <QString>

// Whether strings made from a block share it (false: each is a copy).
bool TextBlocksShared();

// Room in a text block, filled by one thread. A span holds a reference to
// its block for as long as it lives, so the block stays while the span is
// filled and until its texts are made.
class TTextSpan
{
public:
    TTextSpan() = default;

    char16_t *Data() const { return FData; }
    qsizetype Room() const { return FRoom; }
    // The code units written, from the start on.
    qsizetype Used = 0;

    // The text of Length (> 0) code units at Offset in the span's used
    // part; its terminating null must be in place.
    QString Text(qsizetype Offset, qsizetype Length) const;

private:
    friend class TTextBlocks;
    TTextSpan(const QString &Block, char16_t *Data, qsizetype Room) : FBlock(Block), FData(Data), FRoom(Room)
    {
    }

    QString FBlock;
    char16_t *FData = nullptr;
    qsizetype FRoom = 0;
};

// Hands out spans of blocks one after another.
class TTextBlocks
{
public:
    // No block is larger than BlockChars code units unless one span needs
    // more. Bound is what all spans together will take at most (the file's
    // size bounds its texts' length), so a small file gets a small block.
    TTextBlocks(qint64 Bound, qsizetype BlockChars)
        : FBlockChars(qMax<qsizetype>(BlockChars, 1)), FBound(qMax<qint64>(Bound, 0))
    {
    }
    ~TTextBlocks() { Leave(); }
    TTextBlocks(const TTextBlocks &) = delete;
    TTextBlocks &operator=(const TTextBlocks &) = delete;

    // Room for Size code units behind what was taken before; a span of no
    // room for Size 0.
    TTextSpan Take(qsizetype Size);
    // The part of the last span taken that its texts did not use is taken
    // again by the next.
    void GiveBack(const TTextSpan &Span);

private:
    void Leave();

    // The block being handed out, held by a string, and where it starts.
    QString FBlock;
    char16_t *FBegin = nullptr;
    qsizetype FCapacity = 0;
    qsizetype FPosition = 0;
    const qsizetype FBlockChars;
    qint64 FBound;
};
