// History candidates and their captions, as tables.
#include "operations/TranslationHistory.h"
#include "model/StringHash.h"
#include "model/TLngProjectDB.h"

#include <gtest/gtest.h>

namespace {

struct TRecord
{
    const char *OValue;
    const char *TValue;
    quint64 Hash = 0; // 0: the hash of the native text
};

void Fill(TLngProjectDB &DB, std::initializer_list<TRecord> Records)
{
    int Number = 0;
    for (const TRecord &R : Records) {
        const QString OValue = QString::fromUtf8(R.OValue);
        DB.AddValue(QStringLiteral("G%1").arg(Number++ % 2), OValue, QString::fromUtf8(R.TValue), QString(),
                    R.Hash != 0 ? R.Hash : StringHash64(OValue), 0, false, TLngFlags());
    }
}

// Global index of the first record with these texts (any translation when null).
int IndexOf(const TLngProjectDB &DB, const char *OValue, const char *TValue = nullptr)
{
    for (int Global = 0; Global < DB.ValueCount(); ++Global) {
        int G = 0;
        int V = 0;
        DB.FindValue(Global, G, V);
        const TLngItem &Item = *DB.GetValue(quint32(G), quint32(V));
        if (Item.OValue == QString::fromUtf8(OValue) &&
            (TValue == nullptr || Item.TValue == QString::fromUtf8(TValue)))
            return Global;
    }
    ADD_FAILURE() << OValue;
    return -1;
}

// Candidates as their translations, in the order offered.
QStringList Offered(const TLngProjectDB &DB, int Current)
{
    QStringList Texts;
    for (const int Global : HistoryCandidates(DB, Current)) {
        int G = 0;
        int V = 0;
        EXPECT_TRUE(DB.FindValue(Global, G, V));
        Texts << DB.GetValue(quint32(G), quint32(V))->TValue;
    }
    return Texts;
}

TEST(TranslationHistory, OffersEachDistinctTranslationOfTheSameNativeTextOnce)
{
    TLngProjectDB DB;
    // Groups alternate, so database order differs from the order of adding.
    Fill(DB, {{"Yes", "Ja"},
              {"Yes", "Ja"},
              {"Yes", "Jawohl"},
              {"Yes", "Yes"},
              {"Yes", "Jawohl"},
              {"yes", "ja"},
              {"Yes ", "Ja "},
              {"Other", "Anderes"},
              {"Same hash", "Gleicher Hash", 42},
              {"Not the same text", "Anderer Text", 42}});
    // Groups alternate, so the global indexes are not the order of adding.
    EXPECT_EQ(Offered(DB, IndexOf(DB, "Yes", "Yes")), QStringList({"Ja", "Jawohl"}));
    // The focused string is left out, but its own translation is no criterion.
    EXPECT_EQ(Offered(DB, IndexOf(DB, "Yes", "Jawohl")), QStringList({"Ja", "Jawohl"}));
    EXPECT_EQ(HistoryCandidates(DB, IndexOf(DB, "Yes", "Ja")).size(), 2u);
    // Case, a trailing blank and an equal hash with another text do not relate.
    for (const char *OValue : {"yes", "Yes ", "Same hash", "Not the same text", "Other"})
        EXPECT_TRUE(Offered(DB, IndexOf(DB, OValue)).isEmpty()) << OValue;
    EXPECT_TRUE(Offered(DB, -1).isEmpty());
    EXPECT_TRUE(Offered(DB, DB.ValueCount()).isEmpty());

    // A string added later is found too.
    Fill(DB, {{"Other", "Sonstiges"}});
    EXPECT_EQ(Offered(DB, IndexOf(DB, "Other", "Anderes")), QStringList({"Sonstiges"}));
}

// A file's stored hashes need not follow its texts: equal texts under
// different hashes are related, as the whole-project tests above show that
// different texts under one hash are not.
TEST(TranslationHistory, RelatesNativeTextsWhateverTheirStoredHashes)
{
    TLngProjectDB DB;
    Fill(DB, {{"Yes", "Ja", 111}, {"Yes", "Jawohl", 222}, {"Yes", "Yes", 111}});
    EXPECT_EQ(Offered(DB, IndexOf(DB, "Yes", "Ja")), QStringList({"Jawohl"}));
    EXPECT_EQ(Offered(DB, IndexOf(DB, "Yes", "Yes")), QStringList({"Ja", "Jawohl"}));
    EXPECT_EQ(HistoryCaption(1, QStringLiteral("Jawohl")), "1: Jawohl");
}

// The index behind the candidates follows every way a project changes:
// replaced whole (Open, Merge), copied, cleared, grown, a translation edited.
TEST(TranslationHistory, FollowsTheProjectThroughEveryChange)
{
    TLngProjectDB DB;
    Fill(DB, {{"Yes", "Ja"}, {"Yes", "Jawohl"}});
    ASSERT_EQ(Offered(DB, 0), QStringList({"Jawohl"}));

    TLngProjectDB Loaded;
    Fill(Loaded, {{"No", "Nein"}, {"Yes", "Oui", 7}, {"No", "Non"}, {"Yes", "Si", 8}});
    ASSERT_EQ(Offered(Loaded, IndexOf(Loaded, "Yes", "Si")), QStringList({"Oui"}));
    DB.Swap(Loaded);
    EXPECT_EQ(Offered(DB, IndexOf(DB, "No", "Nein")), QStringList({"Non"}));
    EXPECT_EQ(Offered(DB, IndexOf(DB, "Yes", "Si")), QStringList({"Oui"}));
    EXPECT_EQ(Offered(Loaded, IndexOf(Loaded, "Yes", "Ja")), QStringList({"Jawohl"}));

    TLngProjectDB Copy;
    Copy.Assign(DB);
    EXPECT_EQ(Offered(Copy, IndexOf(Copy, "No", "Non")), QStringList({"Nein"}));

    Fill(DB, {{"Yes", "Jo", 9}});
    EXPECT_EQ(Offered(DB, IndexOf(DB, "Yes", "Si")), QStringList({"Jo", "Oui"}));
    DB.GetValue(0, 0)->TValue = QStringLiteral("No");
    EXPECT_TRUE(Offered(DB, IndexOf(DB, "No", "Non")).isEmpty());

    DB.ClearDB();
    Fill(DB, {{"Yes", "Ja"}, {"No", "Nein"}});
    EXPECT_TRUE(Offered(DB, 0).isEmpty());
}

TEST(TranslationHistory, CaptionsShowTwentyFiveCodeUnits)
{
    const QString Emoji = QStringLiteral("\U0001F600");
    const std::pair<QString, QString> Rows[] = {
        {QStringLiteral("Ja"), QStringLiteral("1: Ja")},
        {QString(25, u'x'), QStringLiteral("1: ") + QString(25, u'x')},
        {QString(26, u'x'), QStringLiteral("1: ") + QString(25, u'x') + QStringLiteral("...")},
        {QStringLiteral("Zeile\rzwei & drei"), QStringLiteral("1: Zeile\rzwei & drei")},
        // The pair at 25/26 would be cut in half: it goes whole to the cut-off part.
        {QString(24, u'x') + Emoji + QStringLiteral("y"),
         QStringLiteral("1: ") + QString(24, u'x') + QStringLiteral("...")},
        {QString(23, u'x') + Emoji + QStringLiteral("y"),
         QStringLiteral("1: ") + QString(23, u'x') + Emoji + QStringLiteral("...")},
    };
    for (const auto &[Translation, Caption] : Rows)
        EXPECT_EQ(HistoryCaption(1, Translation), Caption) << Translation.toStdString();
    EXPECT_EQ(HistoryCaption(12, QStringLiteral("Jawohl")), "12: Jawohl");
}

} // namespace
