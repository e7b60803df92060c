// The bit-parallel edit distance against the textbook table on known pairs
// and on random texts of every length around the 64-character blocks, so a
// carry lost between blocks or a wrong last row shows.
#include "operations/EditDistance.h"

#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

int PlainDistance(QStringView A, QStringView B)
{
    std::vector<int> Row(size_t(B.size()) + 1);
    for (size_t J = 0; J < Row.size(); ++J)
        Row[J] = int(J);
    for (qsizetype I = 1; I <= A.size(); ++I) {
        int Diagonal = Row[0];
        Row[0] = int(I);
        for (qsizetype J = 1; J <= B.size(); ++J) {
            const int Above = Row[size_t(J)];
            Row[size_t(J)] =
                std::min({Above + 1, Row[size_t(J - 1)] + 1, Diagonal + (A[I - 1] == B[J - 1] ? 0 : 1)});
            Diagonal = Above;
        }
    }
    return Row.back();
}

TEST(EditDistance, KnownPairs)
{
    struct TCase
    {
        const char16_t *A;
        const char16_t *B;
        int Distance;
    };
    const TCase Cases[] = {
        {u"", u"", 0},
        {u"", u"abc", 3},
        {u"abc", u"", 3},
        {u"kitten", u"sitting", 3},
        {u"Datei \u00f6ffnen", u"Datei \u00d6ffnen", 1},
        {u"flaw", u"lawn", 2},
        {u"same", u"same", 0},
        {u"\u65b0\u3057\u3044", u"\u65b0\u3057", 1},
    };
    for (const TCase &Case : Cases)
        EXPECT_EQ(EditDistance(QString::fromUtf16(Case.A), QString::fromUtf16(Case.B)), Case.Distance)
            << QString::fromUtf16(Case.A).toStdString() << " / " << QString::fromUtf16(Case.B).toStdString();
}

// Small alphabets make many matches, so the carries are exercised; lengths
// straddle one, two and three blocks.
TEST(EditDistance, EqualsThePlainTableOnRandomTexts)
{
    std::mt19937 Random(12345);
    const QString Alphabets[] = {u"ab"_s, u"abcd"_s, u"a\u00e4\u4e00 "_s};
    const auto Text = [&Random](const QString &Alphabet, int Length) {
        QString Result;
        for (int I = 0; I < Length; ++I)
            Result += Alphabet[int(Random() % unsigned(Alphabet.size()))];
        return Result;
    };
    for (int Round = 0; Round < 1500; ++Round) {
        const QString &Alphabet = Alphabets[Round % 3];
        const QString A = Text(Alphabet, int(Random() % 200));
        const QString B =
            Random() % 2 ? Text(Alphabet, int(Random() % 200)) : A.mid(int(Random() % 5)) + u"x"_s;
        const int Distance = PlainDistance(A, B);
        ASSERT_EQ(EditDistance(A, B), Distance) << A.toStdString() << " / " << B.toStdString();
        // With a limit: exact up to it, above it beyond.
        const int Limit = int(Random() % 120);
        const int Limited = TEditDistancePattern(A).DistanceTo(B, Limit);
        ASSERT_TRUE(Distance <= Limit ? Limited == Distance : Limited > Limit)
            << A.toStdString() << " / " << B.toStdString() << " limit " << Limit << ": " << Limited;
    }
    for (const int Length : {63, 64, 65, 127, 128, 129}) {
        const QString A = Text(Alphabets[1], Length);
        QString B = A;
        B[Length / 2] = u'z';
        EXPECT_EQ(EditDistance(A, B), 1) << Length;
        EXPECT_EQ(EditDistance(A, A.chopped(1)), 1) << Length;
        EXPECT_EQ(EditDistance(A, QString()), Length) << Length;
    }
}

// A pattern prepared once gives every text its own distance.
TEST(EditDistance, APatternServesManyTexts)
{
    const TEditDistancePattern Pattern(u"Export finished."_s);
    EXPECT_EQ(Pattern.DistanceTo(u"Export finished successfully."_s), 13);
    EXPECT_EQ(Pattern.DistanceTo(u"Export finished."_s), 0);
    EXPECT_EQ(Pattern.DistanceTo(u"Import finished."_s), 2);
}

} // namespace
