// Conversions between stored texts (CR breaks) and editor texts (" #PARA ").
#include "model/ParaMarkers.h"

#include "TestFiles.h"

namespace {

struct TConversion
{
    const char16_t *Input;
    const char16_t *Expected;
};

void PrintTo(const TConversion &Case, std::ostream *Out)
{
    *Out << QString::fromUtf16(Case.Input).toStdString();
}

class ParaMarkersToBreaksCases : public ::testing::TestWithParam<TConversion>
{
};

TEST_P(ParaMarkersToBreaksCases, Converts)
{
    EXPECT_EQ(ParaMarkersToBreaks(QString::fromUtf16(GetParam().Input)),
              QString::fromUtf16(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParaMarkersToBreaksCases,
    ::testing::Values(TConversion{u"a #PARA b", u"a\rb"}, TConversion{u"a#parab", u"a\rb"},
                      TConversion{u"a  #PARA  b", u"a \r b"},
                      // The first marker takes both blanks, the second none is left for.
                      TConversion{u"a #PARA #PARA b", u"a\r\rb"}, TConversion{u"x#Para", u"x\r"},
                      TConversion{u"#pArA y", u"\ry"}, TConversion{u"# PARA", u"# PARA"},
                      // Line breaks are dropped before markers are converted.
                      TConversion{u"x\r\ny", u"xy"}, TConversion{u"x #PARA \ny", u"x\ry"},
                      TConversion{u"", u""}, TConversion{u"#PAR", u"#PAR"},
                      TConversion{u"#PARA#PARA", u"\r\r"}, TConversion{u"\u00e9 #PARA \u00e9", u"\u00e9\r\u00e9"}));

TEST(ParaMarkers, BreaksBecomeMarkers)
{
    EXPECT_EQ(BreaksToParaMarkers(u"Line one\rLine two"_qs), u"Line one #PARA Line two"_qs);
    EXPECT_EQ(BreaksToParaMarkers(u"a\nb #PARA c"_qs), u"a\nb #PARA c"_qs);
    EXPECT_EQ(BreaksToParaMarkers(QString()), QString());
}

TEST(ParaMarkers, StoredTextsSurviveADisplayRoundTrip)
{
    for (const QString &Stored : {u"Line one\rLine two"_qs, u"\rstart"_qs, u"end\r"_qs, u"\r\r\r"_qs,
                                  u"a\r\rb"_qs, u" \r "_qs, u"no breaks"_qs, QString()}) {
        EXPECT_EQ(ParaMarkersToBreaks(BreaksToParaMarkers(Stored)), Stored) << Stored.toStdString();
    }
    // "#PARA" as ordinary stored text does not survive.
    EXPECT_EQ(ParaMarkersToBreaks(BreaksToParaMarkers(u"a #PARA b"_qs)), u"a\rb"_qs);
}

} // namespace
