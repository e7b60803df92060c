// Conversions between stored texts (CR breaks) and editor texts (" #PARA ").
#include "model/AsciiText.h"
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

// The conversion works on the stretches around each "#" only; it must give
// what the four passes over the whole text give, however the markers, their
// blanks and other "#"s crowd together or stand apart, and in a long text.
TEST(ParaMarkers, ConvertingAroundEachHashEqualsPassesOverTheWholeText)
{
    const auto WholeTextPasses = [](QString Text) {
        Text.remove(u'\r');
        Text.remove(u'\n');
        for (const char16_t *Form : {u" #PARA ", u"#PARA ", u" #PARA", u"#PARA"})
            ReplaceAllAsciiFolded(Text, QStringView(Form), u"\r");
        return Text;
    };
    // Pieces that make markers, near-markers and lone "#"s at every distance.
    const QString Pieces[] = {u" "_qs, u"#"_qs, u"#PARA"_qs, u"#para"_qs, u"PARA"_qs, u"x"_qs,
                              u"#PA"_qs, u"\n"_qs, u"\r"_qs, u"      "_qs, u"\U0001F600"_qs};
    quint32 Seed = 12345;
    const auto Random = [&Seed](quint32 Below) {
        Seed = Seed * 1103515245u + 12345u;
        return (Seed >> 16) % Below;
    };
    for (int Case = 0; Case < 3000; ++Case) {
        QString Text;
        const quint32 Count = Random(24);
        for (quint32 I = 0; I < Count; ++I)
            Text += Pieces[Random(std::size(Pieces))];
        ASSERT_EQ(ParaMarkersToBreaks(Text), WholeTextPasses(Text)) << Text.toStdString();
    }
    QString Long;
    for (int I = 0; I < 2000; ++I)
        Long += QStringLiteral("Absatz %1 #PARA #para#PARA x # PARA ##PARA  ").arg(I).repeated(1 + I % 3);
    EXPECT_EQ(ParaMarkersToBreaks(Long), WholeTextPasses(Long));
}

} // namespace
