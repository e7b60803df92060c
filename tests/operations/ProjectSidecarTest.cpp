// The sidecar beside a project: the checks ignored per string survive their
// way through JSON (a 64-bit hash included), members of a newer program are
// kept, and damaged text is refused with a reason, never half read.
#include "operations/ProjectSidecar.h"
#include "model/EKorlaneError.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TLngItem Item(quint32 Owner, quint64 Value, const QString &Native)
{
    TLngItem Item;
    Item.OwnerCRC = Owner;
    Item.OValueCRC = Value;
    Item.OValue = Native;
    return Item;
}

TEST(ProjectSidecar, IgnoresAndUnknownMembersSurviveJson)
{
    const TLngItem Big = Item(0xFFFFFFFFu, 0xFFFFFFFFFFFFFFF1ull, u"Page 1 of 2"_s);
    const TLngItem Small = Item(7, 9, u"Open..."_s);
    const TLngItem Other = Item(7, 10, u"Close"_s);
    TProjectSidecar Sidecar;
    EXPECT_TRUE(Sidecar.Ignored.Ignore(Big, u"Menus"_s, u"numbers"_s));
    EXPECT_TRUE(Sidecar.Ignored.Ignore(Big, u"Menus"_s, u"placeholders"_s));
    EXPECT_FALSE(Sidecar.Ignored.Ignore(Big, u"Menus"_s, u"numbers"_s));
    EXPECT_TRUE(Sidecar.Ignored.Ignore(Small, u"Menus"_s, u"future-check"_s));

    QByteArray Json = Sidecar.ToJson();
    // A newer program's member, which this one must not drop.
    Json.replace("\"version\"", "\"spelling\": {\"words\": [\"Korlane\"]}, \"version\"");
    const TProjectSidecar Read = TProjectSidecar::FromJson(Json);
    EXPECT_EQ(Read.Ignored.ChecksOf(Big), QStringList({u"numbers"_s, u"placeholders"_s}));
    EXPECT_EQ(Read.Ignored.MaskOf(Big), TStringProblems(ProblemNumbers | CheckBits(u"placeholders")));
    // A check this program does not know is kept, and ignores nothing here.
    EXPECT_EQ(Read.Ignored.ChecksOf(Small), QStringList({u"future-check"_s}));
    EXPECT_EQ(Read.Ignored.MaskOf(Small), 0);
    EXPECT_TRUE(Read.Ignored.ChecksOf(Other).isEmpty());
    EXPECT_TRUE(Read.ToJson().contains("\"Korlane\""));

    TProjectSidecar Restored = Read;
    EXPECT_TRUE(Restored.Ignored.Restore(Big));
    EXPECT_FALSE(Restored.Ignored.Restore(Big));
    EXPECT_EQ(Restored.Ignored.MaskOf(Big), 0);
}

TEST(ProjectSidecar, DamagedTextIsRefusedWithAReason)
{
    const QByteArray Head = R"({"format": "Korlane project sidecar", "version": 1, )";
    const QByteArray Texts[] = {
        "",
        "not json",
        "[]",
        R"({"format": "something else", "version": 1})",
        R"({"format": "Korlane project sidecar", "version": 2})",
        Head + R"("ignoredChecks": {})" + "}",
        Head + R"("ignoredChecks": [{"ownerHash": 1, "checks": ["numbers"]}])" + "}",
        Head + R"("ignoredChecks": [{"ownerHash": -1, "valueHash": "2", "checks": []}])" + "}",
        Head + R"("ignoredChecks": [{"ownerHash": 1, "valueHash": "x", "checks": []}])" + "}",
        Head + R"("ignoredChecks": [{"ownerHash": 1, "valueHash": "2"}])" + "}",
        Head + R"("ignoredChecks": [7])" + "}",
    };
    for (const QByteArray &Text : Texts) {
        try {
            TProjectSidecar::FromJson(Text);
            ADD_FAILURE() << "read: " << Text.constData();
        } catch (const EKorlaneError &Error) {
            EXPECT_TRUE(Error.Message().startsWith(u"The sidecar file is damaged: "_s)) << Text.constData();
        }
    }
    const TProjectSidecar Empty = TProjectSidecar::FromJson(Head + R"("ignoredChecks": []})");
    EXPECT_TRUE(Empty.IsEmpty());
}

} // namespace
