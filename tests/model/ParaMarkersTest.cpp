// Conversions between stored texts (CR breaks) and editor texts (" #PARA ").
#include "model/ParaMarkers.h"
#include "model/AsciiText.h"

#include "TestFiles.h"

using namespace Qt::StringLiterals;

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

INSTANTIATE_TEST_SUITE_P(Texts, ParaMarkersToBreaksCases,
                         ::testing::Values(TConversion{u"a #PARA b", u"a\rb"},
                                           TConversion{u"a#parab", u"a\rb"},
                                           TConversion{u"a  #PARA  b", u"a \r b"},
                                           // The first marker takes both blanks, the second none is left for.
                                           TConversion{u"a #PARA #PARA b", u"a\r\rb"},
                                           TConversion{u"x#Para", u"x\r"}, TConversion{u"#pArA y", u"\ry"},
                                           TConversion{u"# PARA", u"# PARA"},
                                           // Line breaks are dropped before markers are converted.
                                           TConversion{u"x\r\ny", u"xy"},
                                           TConversion{u"x #PARA \ny", u"x\ry"}, TConversion{u"", u""},
                                           TConversion{u"#PAR", u"#PAR"}, TConversion{u"#PARA#PARA", u"\r\r"},
                                           TConversion{u"\u00e9 #PARA \u00e9", u"\u00e9\r\u00e9"}));

TEST(ParaMarkers, BreaksBecomeMarkers)
{
    EXPECT_EQ(BreaksToParaMarkers(u"Line one\rLine two"_s), u"Line one #PARA Line two"_s);
    EXPECT_EQ(BreaksToParaMarkers(u"a\nb #PARA c"_s), u"a\nb #PARA c"_s);
    EXPECT_EQ(BreaksToParaMarkers(QString()), QString());
}

TEST(ParaMarkers, StoredTextsSurviveADisplayRoundTrip)
{
    for (const QString &Stored : {u"Line one\rLine two"_s, u"\rstart"_s, u"end\r"_s, u"\r\r\r"_s, u"a\r\rb"_s,
                                  u" \r "_s, u"no breaks"_s, QString()}) {
        EXPECT_EQ(ParaMarkersToBreaks(BreaksToParaMarkers(Stored)), Stored) << Stored.toStdString();
    }
    // "#PARA" as ordinary stored text does not survive.
    EXPECT_EQ(ParaMarkersToBreaks(BreaksToParaMarkers(u"a #PARA b"_s)), u"a\rb"_s);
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
    const QString Pieces[] = {u" "_s,   u"#"_s,  u"#PARA"_s, u"#para"_s,  u"PARA"_s,      u"x"_s,
                              u"#PA"_s, u"\n"_s, u"\r"_s,    u"      "_s, u"\U0001F600"_s};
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
