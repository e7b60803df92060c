// Counting words eight code units at a time gives what counting each one
// gives, wherever a blank, a line break or a non-ASCII unit falls.
#include "model/WordCount.h"

#include <QString>
#include <gtest/gtest.h>

#include <random>

namespace {

qint64 WordsOneByOne(QStringView Text)
{
    qint64 Words = 0;
    bool InWord = false;
    for (const QChar Char : Text) {
        Words += !Char.isSpace() && !InWord ? 1 : 0;
        InWord = !Char.isSpace();
    }
    return Words;
}

TEST(WordCount, GivesWhatCountingEachUnitGives)
{
    EXPECT_EQ(WordsIn(u""), 0);
    EXPECT_EQ(WordsIn(u"Open the file"), 3);
    EXPECT_EQ(WordsIn(u"  two\r\nlines\t "), 2);
    EXPECT_EQ(WordsIn(u"Schlie\u00dfen\u00a0jetzt und\u3000hier"), 4);

    // Blanks of every kind, ASCII and not, and units that a signed
    // comparison would take for small ones.
    const char16_t Units[] = {u'a', u' ',    u'\t',   u'\n',   u'\r',   u'\v',   u'\f',  u'\x1c',
                              u'x', u'\x7f', u'\x80', u'\x85', u'\xa0', u'\xe9', 0x2028, 0x3000,
                              u'1', 0xD83D,  0xDE00,  0x8020,  0xFF20,  u'\0',   0x0008, 0x000E};
    std::mt19937 Random(7);
    for (int Round = 0; Round < 4000; ++Round) {
        QString Text;
        const int Length = int(Random() % 40);
        // Mostly plain text, so that whole blocks of eight are counted.
        const bool Plain = Round % 2 == 0;
        for (int I = 0; I < Length; ++I)
            Text += QChar(Plain && Random() % 8 != 0 ? (Random() % 3 == 0 ? u' ' : u'w')
                                                     : Units[Random() % std::size(Units)]);
        ASSERT_EQ(WordsIn(Text), WordsOneByOne(Text)) << Text.toStdString();
    }
}

} // namespace
