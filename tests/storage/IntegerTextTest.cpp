// Integer texts as hand-edited files may hold them.
#include "storage/IntegerText.h"

#include "TestFiles.h"

#include <optional>

namespace {

// One text and the number it must convert to. An empty Expected means the conversion has to be
// refused.
struct TIntCase
{
    const char16_t *Text;
    std::optional<qint64> Expected;
};

// GoogleTest picks this overload up by the type of its argument, so a failed case shows its text
// instead of raw bytes.
void PrintTo(const TIntCase &Case, std::ostream *Out)
{
    *Out << '"' << QString::fromUtf16(Case.Text).toStdString() << '"';
}

class SignedIntegerText : public ::testing::TestWithParam<TIntCase>
{
};

TEST_P(SignedIntegerText, Converts)
{
    // No case expects -777, so the start value shows whether a refused conversion left the output
    // alone. For "42 " Expected is empty, value_or gives -777, and Value must still hold it.
    qint64 Value = -777;
    const bool Ok = TryTextToInt64(QString::fromUtf16(GetParam().Text), Value);
    EXPECT_EQ(Ok, GetParam().Expected.has_value());
    EXPECT_EQ(Value, GetParam().Expected.value_or(-777));
}

// Leading spaces, one sign and leading zeros are accepted, and the sign stands before a hex mark:
// "-$10" is -16. A trailing space, a tab, a mark without digits and a non-ASCII digit are refused.
// Both ends of the range convert, and one above INT64_MAX does not.
INSTANTIATE_TEST_SUITE_P(Texts, SignedIntegerText,
                         ::testing::Values(TIntCase{u"1031", 1031}, TIntCase{u"-5", -5}, TIntCase{u"+5", 5},
                                           TIntCase{u"   42", 42}, TIntCase{u"007", 7}, TIntCase{u"$1F", 31},
                                           TIntCase{u"0x1f", 31}, TIntCase{u"0X1F", 31}, TIntCase{u"x10", 16},
                                           TIntCase{u"X10", 16}, TIntCase{u"-$10", -16},
                                           TIntCase{u"9223372036854775807", INT64_MAX},
                                           TIntCase{u"-9223372036854775808", INT64_MIN},
                                           TIntCase{u"9223372036854775808", std::nullopt},
                                           TIntCase{u"99999999999999999999999", std::nullopt},
                                           TIntCase{u"", std::nullopt}, TIntCase{u" ", std::nullopt},
                                           TIntCase{u"42 ", std::nullopt}, TIntCase{u"12abc", std::nullopt},
                                           TIntCase{u"$", std::nullopt}, TIntCase{u"0x", std::nullopt},
                                           TIntCase{u"$G", std::nullopt}, TIntCase{u"--1", std::nullopt},
                                           TIntCase{u"\t1", std::nullopt},
                                           TIntCase{u"\u0661", std::nullopt}));

TEST(UnsignedIntegerText, CoversTheFullRangeWithoutSign)
{
    quint64 Value = 0;
    EXPECT_TRUE(TryTextToUInt64(u"18446744073709551615", Value));
    EXPECT_EQ(Value, UINT64_MAX);
    EXPECT_TRUE(TryTextToUInt64(u"  $FFFFFFFFFFFFFFFF", Value));
    EXPECT_EQ(Value, UINT64_MAX);
    EXPECT_TRUE(TryTextToUInt64(u"0x10", Value));
    EXPECT_EQ(Value, 16u);
    // The first and the last text are both 2^64, in decimal and in hex, and must be refused rather
    // than wrapped to 0.
    for (const char16_t *Bad : {u"18446744073709551616", u"-1", u"", u"1.5", u"1e3", u"$10000000000000000"}) {
        // Set again for each text, so that a value written by the text before cannot be taken for
        // an untouched one.
        Value = 99;
        EXPECT_FALSE(TryTextToUInt64(QString::fromUtf16(Bad), Value))
            << QString::fromUtf16(Bad).toStdString();
        EXPECT_EQ(Value, 99u);
    }
}

} // namespace
