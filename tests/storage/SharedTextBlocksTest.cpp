// Strings made from text blocks must behave as any other string: they
// outlive the blocks' owner and the spans, keep their null terminator, and
// a change to one leaves the others alone. Built twice: with the shared
// blocks where this Qt has them, and with the plain copies.
#include "storage/SharedTextBlocks.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Writes the texts one after another into Span, each ending in a null as
// the reader writes them, and makes their strings.
std::vector<QString> Fill(TTextSpan &Span, std::initializer_list<QStringView> Texts)
{
    std::vector<std::pair<qsizetype, qsizetype>> Places;
    qsizetype Used = 0;
    for (const QStringView Text : Texts) {
        std::copy(Text.utf16(), Text.utf16() + Text.size(), Span.Data() + Used);
        Span.Data()[Used + Text.size()] = 0;
        Places.emplace_back(Used, Text.size());
        Used += Text.size() + 1;
    }
    EXPECT_LE(Used, Span.Room());
    Span.Used = Used;
    std::vector<QString> Made;
    for (const auto &[Offset, Length] : Places)
        Made.push_back(Span.Text(Offset, Length));
    return Made;
}

bool Terminated(const QString &Text)
{
    return Text.utf16()[Text.size()] == 0;
}

TEST(SharedTextBlocks, TheBuildGetsTheKindItAskedFor)
{
#ifdef KORLANE_PLAIN_TEXT_BLOCKS
    EXPECT_FALSE(TextBlocksShared());
#else
    SUCCEED() << "shared: " << TextBlocksShared();
#endif
}

TEST(SharedTextBlocks, StringsOutliveTheBlocksAndTheirSpans)
{
    std::vector<QString> Made;
    {
        auto Blocks = std::make_unique<TTextBlocks>(1000, 64);
        TTextSpan Span = Blocks->Take(20);
        Made = Fill(Span, {u"first", u"\u00e4\U0001F600", u"third"});
        if (TextBlocksShared()) {
            EXPECT_EQ(Made[1].constData(), Made[0].constData() + 6) << "the texts share one block";
        }
        Blocks.reset();
    }
    // Other allocations in the freed memory's place would show in the texts.
    const std::vector<QString> Others(50, QString(64, u'#'));
    EXPECT_EQ(Made, (std::vector<QString>{u"first"_s, u"\u00e4\U0001F600"_s, u"third"_s}));
    for (const QString &Text : Made)
        EXPECT_TRUE(Terminated(Text));
}

TEST(SharedTextBlocks, ChangingOneStringDetachesItAndLeavesTheOthersAlone)
{
    TTextBlocks Blocks(1000, 64);
    TTextSpan Span = Blocks.Take(12);
    std::vector<QString> Made = Fill(Span, {u"abc", u"def", u"ghi"});
    const QString Copy = Made[1];
    const QChar *const Before = Made[1].constData();
    Made[1][0] = u'X';
    Made[1].append(u"yz");
    EXPECT_EQ(Made[1], u"Xefyz"_s);
    if (TextBlocksShared()) {
        EXPECT_NE(Made[1].constData(), Before) << "a string of a shared block is copied before it changes";
    }
    EXPECT_EQ(Copy, u"def"_s);
    EXPECT_EQ(Made[0], u"abc"_s);
    EXPECT_EQ(Made[2], u"ghi"_s);
    EXPECT_TRUE(Terminated(Made[0]) && Terminated(Copy) && Terminated(Made[2]));
}

TEST(SharedTextBlocks, AnEmptySpanTakesNoRoom)
{
    TTextBlocks Blocks(1000, 64);
    TTextSpan First = Blocks.Take(5);
    const TTextSpan Empty = Blocks.Take(0);
    EXPECT_EQ(Empty.Room(), 0);
    EXPECT_EQ(Empty.Data(), nullptr);
    Blocks.GiveBack(Empty);
    TTextSpan Next = Blocks.Take(4);
    EXPECT_EQ(Next.Data(), First.Data() + 5);
    EXPECT_EQ(Fill(Next, {u"end"}), std::vector<QString>{u"end"_s});
}

// The last span of a block ends at its very end; the next takes a new block.
// Room a span did not use is handed out again.
TEST(SharedTextBlocks, ASpanAtTheVeryEndOfABlockAndRoomGivenBack)
{
    TTextBlocks Blocks(1000, 16);
    TTextSpan First = Blocks.Take(10);
    const std::vector<QString> Head = Fill(First, {u"ab"});
    Blocks.GiveBack(First);
    TTextSpan Last = Blocks.Take(13);
    EXPECT_EQ(Last.Data(), First.Data() + 3);
    const std::vector<QString> Tail = Fill(Last, {u"0123456", u"wxyz"});
    TTextSpan Beyond = Blocks.Take(2);
    EXPECT_NE(Beyond.Data(), Last.Data() + Last.Room());
    EXPECT_EQ(Fill(Beyond, {u"b"}), std::vector<QString>{u"b"_s});
    EXPECT_EQ(Head, std::vector<QString>{u"ab"_s});
    EXPECT_EQ(Tail, (std::vector<QString>{u"0123456"_s, u"wxyz"_s}));
    EXPECT_TRUE(Terminated(Tail[1]));
}

} // namespace
