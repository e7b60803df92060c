// How alike two native texts score, as a table: accelerators, placeholders,
// numbers, case and word order, each against what a translator would reuse.
#include "operations/MemoryMatch.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(MemoryMatch, NormalFormMasksWhatASuggestionCanSubstitute)
{
    const TNormalText Normal = NormalizeForMatch(u"&Delete %1$s and 12 more && %d%%"_s);
    EXPECT_EQ(Normal.Text, u"delete \uE001 and \uE000 more & \uE001%%"_s);
    EXPECT_EQ(Normal.Placeholders, QStringList({u"%1$s"_s, u"%d"_s}));
    EXPECT_EQ(Normal.Numbers, QStringList({u"12"_s}));
}

TEST(MemoryMatch, ScoresFollowWhatDiffers)
{
    struct TCase
    {
        const char16_t *Query;
        const char16_t *Candidate;
        TMatchScore Expected;
    };
    const TCase Cases[] = {
        {u"Open", u"Open", {100, TMatchKind::Exact}},
        // Only accelerators or case: next to exact, never it.
        {u"&Open", u"Op&en", {99, TMatchKind::Fuzzy}},
        {u"Open", u"OPEN", {99, TMatchKind::Fuzzy}},
        // Only numbers or placeholders: the suggestion takes the query's.
        {u"Delete 3 files", u"Delete 5 files", {100, TMatchKind::Substituted}},
        {u"Save %s", u"Save %d", {100, TMatchKind::Substituted}},
        // Words changed: by distance, a differing number costing more.
        {u"Delete 3 files now", u"Delete 3 files later", {75, TMatchKind::Fuzzy}},
        {u"Delete 3 files now", u"Delete 5 files later", {73, TMatchKind::Fuzzy}},
        {u"Open the file", u"Open a file", {76, TMatchKind::Fuzzy}},
        {u"Export finished.", u"Export finished successfully.", {55, TMatchKind::Fuzzy}},
        // Word order is a change, not a match.
        {u"Save file", u"file Save", {33, TMatchKind::Fuzzy}},
        {u"", u"Open", {0, TMatchKind::Fuzzy}},
    };
    for (const TCase &Case : Cases)
        EXPECT_EQ(ScoreMatch(QString::fromUtf16(Case.Query), QString::fromUtf16(Case.Candidate)),
                  Case.Expected)
            << QString::fromUtf16(Case.Query).toStdString() << " / "
            << QString::fromUtf16(Case.Candidate).toStdString();
}

} // namespace
