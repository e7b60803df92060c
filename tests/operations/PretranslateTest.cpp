// Pre-translation: only untranslated strings are filled, flagged new and
// left not complete; undoing gives back what each held.
#include "operations/Pretranslate.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The fields this test expects pre-translation to change or leave alone, taken as a snapshot. The
// defaulted comparison lets whole snapshots be compared before and after.
struct TState
{
    QString TValue;
    quint8 Flags;
    bool IsTranslated;
    bool operator==(const TState &) const = default;
};

// Copies the values in project order, so a snapshot stays as it was while the project is changed,
// and its index is the string's index across all groups.
std::vector<TState> StatesOf(const TLngProjectDB &DB)
{
    std::vector<TState> States;
    for (int G = 0; G < DB.GroupCount(); ++G)
        for (const TLngItem *Item : DB.GetValue(quint32(G))->Items)
            States.push_back({Item->TValue, Item->Flags.ToByte(), Item->IsTranslated});
    return States;
}

TEST(PretranslateTest, FillsOnlyUntranslatedStringsAndUndoes)
{
    // Three strings qualify: both "Open" and "Save", being empty or a copy of the native text.
    // "Close" is marked translated, "Help" is DontTranslate, and "Quit" holds a text of its own
    // although it is unmarked.
    TLngProjectDB DB;
    DB.AddValue(u"A"_s, u"Open"_s, QString(), {}, 1, 0, false, TLngFlags());
    DB.AddValue(u"A"_s, u"Close"_s, u"Zu"_s, {}, 2, 0, true, TLngFlags());
    DB.AddValue(u"A"_s, u"Save"_s, u"Save"_s, {}, 3, 0, false, TLngFlag::ProVersion);
    DB.AddValue(u"B"_s, u"Help"_s, QString(), {}, 4, 0, false, TLngFlag::DontTranslate);
    DB.AddValue(u"B"_s, u"Quit"_s, u"Ende"_s, {}, 5, 0, false, TLngFlags());
    DB.AddValue(u"B"_s, u"Unknown"_s, QString(), {}, 6, 0, false, TLngFlags());
    DB.AddValue(u"B"_s, u"Open"_s, u"Open"_s, {}, 7, 0, false, TLngFlags());
    const QHash<QString, QString> Memory = {{u"Open"_s, u"\u00d6ffnen"_s},
                                            {u"Close"_s, u"Schlie\u00dfen"_s},
                                            {u"Save"_s, u"Speichern"_s},
                                            {u"Help"_s, u"Hilfe"_s},
                                            {u"Quit"_s, u"Beenden"_s}};
    const std::vector<TState> Before = StatesOf(DB);
    // QHash::value gives an empty string for a text it does not hold, so "Unknown" gets no
    // suggestion and must stay without the NewValue flag too.
    const auto Done = Pretranslate(DB, [&Memory](const QString &Native) { return Memory.value(Native); });

    const quint8 New = quint8(TLngFlag::NewValue);
    const std::vector<TState> Expected = {
        {u"\u00d6ffnen"_s, New, false},
        {u"Zu"_s, 0, true},
        {u"Speichern"_s, quint8(quint8(TLngFlag::ProVersion) | New), false},
        {QString(), quint8(TLngFlag::DontTranslate), false},
        {u"Ende"_s, 0, false},
        {QString(), 0, false},
        {u"\u00d6ffnen"_s, New, false},
    };
    EXPECT_EQ(StatesOf(DB), Expected);
    ASSERT_EQ(Done.size(), 3u);
    // Global counts across groups: three strings in A come first, so the second "Open", fourth in
    // B, has index 6.
    EXPECT_EQ(Done[2].Global, 6);
    UndoPretranslate(DB, Done);
    // Undoing must restore the former text and flags, not merely clear them: "Save" gets its
    // copied text back and keeps ProVersion.
    EXPECT_EQ(StatesOf(DB), Before);
}

TEST(PretranslateTest, UntranslatedMeansEmptyOrACopyOfTheNative)
{
    // The first two cases are the two ways to be untranslated. Each of the others has one thing
    // that rules it out: a text of its own, the translated mark, or DontTranslate.
    const struct
    {
        TLngItem Item;
        bool Untranslated;
    } Cases[] = {
        {{0, 0, u"Open"_s, QString(), false, {}, {}}, true},
        {{0, 0, u"Open"_s, u"Open"_s, false, {}, {}}, true},
        {{0, 0, u"Open"_s, u"Auf"_s, false, {}, {}}, false},
        {{0, 0, u"Open"_s, QString(), true, {}, {}}, false},
        {{0, 0, u"Open"_s, QString(), false, TLngFlag::DontTranslate, {}}, false},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(IsUntranslated(C.Item), C.Untranslated) << C.Item.TValue.toStdString();
}

} // namespace
