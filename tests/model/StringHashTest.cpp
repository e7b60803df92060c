// Hash values are stored in files and matched across projects, so they are
// checked against values worked out independently of this code.
#include "model/StringHash.h"

#include "TestFiles.h"

#include <QString>

namespace {

struct THashCase
{
    const char16_t *Text;
    quint64 Hash64;
    quint32 Hash32;
};

void PrintTo(const THashCase &Case, std::ostream *Out)
{
    *Out << QString::fromUtf16(Case.Text).toStdString();
}

class StringHashVectors : public ::testing::TestWithParam<THashCase>
{
};

TEST_P(StringHashVectors, MatchReferenceValues)
{
    const QString Text = QString::fromUtf16(GetParam().Text);
    EXPECT_EQ(StringHash64(Text), GetParam().Hash64);
    EXPECT_EQ(StringHash32(Text), GetParam().Hash32);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StringHashVectors,
    ::testing::Values(THashCase{u"abc", 0xAFF0F2A2F8B32731ull, 0x0A318093u},
                      THashCase{u"", 0xEF46DB3751D8E999ull, 0u},
                      // No folding before hashing.
                      THashCase{u"ABC", 16299970306408102347ull, 295196250u},
                      THashCase{u"Save changes to \"%s\"?", 10605924572523155240ull, 2130478848u},
                      THashCase{u"SaveDialog", 15964323955020230052ull, 168512947u},
                      // 30 bytes: the short path; 32 bytes: the four accumulators.
                      THashCase{u"0123456789abcde", 2205169841342482338ull, 4050452954u},
                      THashCase{u"0123456789abcdef", 7318733240692953839ull, 1323701080u},
                      // A non-BMP character counts as its two surrogates.
                      THashCase{u"Gr\u00fc\u00dfe \U0001F600", 13250007165982787231ull, 95081790u},
                      THashCase{
                          u"\u00c4nderungen an \"%s\" speichern? Line\rtwo and more text to pass 64 bytes",
                          2393868405230543814ull, 3976737955u}));

TEST(StringHash, HashesUtf16NotUtf8)
{
    EXPECT_EQ(XXHash64("abc", 3, 0), 0x44BC2CF5AD770999ull);
    EXPECT_NE(StringHash64(u"abc"), 0x44BC2CF5AD770999ull);
}

TEST(StringHash, SuperFastHashOddTails)
{
    // StringHash32 only passes even lengths; the primitive handles every tail.
    EXPECT_EQ(SuperFastHash("a", 1), 0x115EA782u);
    EXPECT_EQ(SuperFastHash("abc", 3), 0xD2BE198Au);
    EXPECT_EQ(SuperFastHash("abcde", 5), 0x51ED072Eu);
    // Tail bytes are unsigned.
    EXPECT_EQ(SuperFastHash("\xff\x80\x01", 3), 0xA99821BDu);
    EXPECT_EQ(SuperFastHash("\xff", 1), 0xA9E99665u);
    EXPECT_EQ(SuperFastHash(nullptr, 4), 0u);
    EXPECT_EQ(SuperFastHash("abcd", 0), 0u);
    EXPECT_EQ(SuperFastHash("abcd", -1), 0u);
}

} // namespace
