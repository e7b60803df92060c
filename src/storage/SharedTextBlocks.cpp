// The only place that works on Qt's internal string data: a block is an
// array allocated as a QString's would be, and a string made from it is a
// view into it that counts as one of its holders. Qt may change that data
// in any release, so it is used only with the versions tested here (6.4,
// and 6.8 on Debian 13); any other version gets plain copies.
#include "SharedTextBlocks.h"

#include "model/HugePages.h"

#if !defined(KORLANE_PLAIN_TEXT_BLOCKS) &&                                                                   \
    ((QT_VERSION >= QT_VERSION_CHECK(6, 4, 0) && QT_VERSION < QT_VERSION_CHECK(6, 5, 0)) ||                  \
     (QT_VERSION >= QT_VERSION_CHECK(6, 8, 0) && QT_VERSION < QT_VERSION_CHECK(6, 9, 0)))
#define KORLANE_SHARED_TEXT_BLOCKS 1
#endif

namespace {

#ifdef KORLANE_SHARED_TEXT_BLOCKS

constexpr bool Shared = true;

// Capacity code units on huge pages where the block is large enough. The
// block is made with one reference, which the string returned adopts.
QString NewBlock(qsizetype Capacity)
{
    const size_t Bytes = size_t(Capacity) * sizeof(char16_t);
    QArrayData *Header = nullptr;
    void *const Data =
        QArrayData::allocate(&Header, sizeof(char16_t), qsizetype(HugePageAlignment(Bytes)), Capacity);
    Q_CHECK_PTR(Data);
    AdviseHugePages(Data, Bytes);
    return QString(
        QStringPrivate(static_cast<QTypedArrayData<char16_t> *>(Header), static_cast<char16_t *>(Data), 0));
}

// The reference-count rule: every holder of a block (the blocks' current
// one, a span, a string made from it) holds one reference, taken here by
// copying the block's string data and given back by its destructor, so the
// block goes with its last holder. Changing a string that is not the last
// holder detaches it, as for any shared string.
QString Share(const QString &Block, const char16_t *Begin, qsizetype Length)
{
    QStringPrivate Part = Block.data_ptr();
    Part.setBegin(const_cast<char16_t *>(Begin));
    Part.size = Length;
    return QString(std::move(Part));
}

void ReleaseUnused(const char16_t *From, qsizetype Length)
{
    ReleasePages(From, size_t(Length) * sizeof(char16_t));
}

#else

constexpr bool Shared = false;

QString NewBlock(qsizetype Capacity)
{
    return QString(Capacity, Qt::Uninitialized);
}

QString Share(const QString &, const char16_t *Begin, qsizetype Length)
{
    return QString::fromUtf16(Begin, Length);
}

void ReleaseUnused(const char16_t *, qsizetype)
{
}

#endif

// Where the block's room starts. Never through data(), which would copy a
// block that spans share.
char16_t *BlockBegin(const QString &Block)
{
    return const_cast<char16_t *>(reinterpret_cast<const char16_t *>(Block.constData()));
}

} // namespace

bool TextBlocksShared()
{
    return Shared;
}

QString TTextSpan::Text(qsizetype Offset, qsizetype Length) const
{
    Q_ASSERT(Offset >= 0 && Length > 0 && Offset + Length < Used + 1);
    return Share(FBlock, FData + Offset, Length);
}

TTextSpan TTextBlocks::Take(qsizetype Size)
{
    if (Size == 0)
        return TTextSpan();
    if (Size > FCapacity - FPosition) {
        Leave();
        FCapacity = qMax(Size, qsizetype(qMin<qint64>(FBound, FBlockChars)));
        FBlock = NewBlock(FCapacity);
        FBegin = BlockBegin(FBlock);
    }
    TTextSpan Span(FBlock, FBegin + FPosition, Size);
    FPosition += Size;
    FBound -= Size;
    return Span;
}

void TTextBlocks::GiveBack(const TTextSpan &Span)
{
    if (Span.Room() == 0 || Span.Data() + Span.Room() != FBegin + FPosition)
        return;
    FPosition -= Span.Room() - Span.Used;
    FBound += Span.Room() - Span.Used;
}

// The block's pages not handed out stay free; the block stays while a span
// or a string holds it.
void TTextBlocks::Leave()
{
    if (FBegin)
        ReleaseUnused(FBegin + FPosition, FCapacity - FPosition);
    FBlock = QString();
    FBegin = nullptr;
    FCapacity = 0;
    FPosition = 0;
}
