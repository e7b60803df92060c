// The project's problem count as strings change, and which strings the
// tree's filter keeps.
#include "operations/StringFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

struct TRecord
{
    const char *Group;
    const char *OValue;
    const char *TValue;
    bool Translated = false;
    TLngFlags Flags = {};
    const char *Comment = "";
};

void Fill(TLngProjectDB &DB, std::initializer_list<TRecord> Records)
{
    quint64 Hash = 1;
    for (const TRecord &R : Records)
        DB.AddValue(QString::fromUtf8(R.Group), QString::fromUtf8(R.OValue), QString::fromUtf8(R.TValue),
                    QString::fromUtf8(R.Comment), Hash++, 0, R.Translated, R.Flags);
}

// Group letter and position of each string shown, e.g. "A0 A2 C1".
std::string Shown(const TLngProjectDB &DB, const TShownStrings &Strings)
{
    std::string Out;
    int Count = 0;
    for (size_t I = 0; I < Strings.Groups.size(); ++I) {
        EXPECT_FALSE(Strings.Positions[I].empty());
        for (int P : Strings.Positions[I]) {
            Out += (Out.empty() ? "" : " ") +
                   DB.GetValue(quint32(Strings.Groups[I]))->GroupName.toStdString() + std::to_string(P);
            ++Count;
        }
    }
    EXPECT_EQ(Count, Strings.Count);
    return Out;
}

TEST(ProjectProblems, CountFollowsEachRecheckWithoutAWalk)
{
    TLngProjectDB DB;
    Fill(DB, {{"A", "Open %s", "Offen"}, {"A", "Close", "Zu"}, {"B", "&File", "&Datei"}, {"B", "x...", "y"}});
    TProjectProblems Problems;
    Problems.Check(DB);
    EXPECT_EQ(Problems.Size(), 4);
    EXPECT_EQ(Problems.Count(), 2);
    EXPECT_EQ(Problems.Of(0), ProblemUsageS | ProblemCountS);
    EXPECT_EQ(Problems.Of(3), ProblemEllipsis);
    EXPECT_EQ(Problems.Of(-1), 0);
    EXPECT_EQ(Problems.Of(4), 0);

    TLngItem &Third = *DB.GetValue(1, 0);
    Third.TValue = QStringLiteral("Datei");
    EXPECT_TRUE(Problems.Recheck(2, Third));
    EXPECT_EQ(Problems.Count(), 3);
    // Another problem on a string that had one already does not count twice.
    Third.TValue = QStringLiteral("Datei...");
    EXPECT_TRUE(Problems.Recheck(2, Third));
    EXPECT_EQ(Problems.Count(), 3);
    Third.TValue = QStringLiteral("&Datei");
    EXPECT_TRUE(Problems.Recheck(2, Third));
    EXPECT_FALSE(Problems.Recheck(2, Third));
    EXPECT_EQ(Problems.Count(), 2);
    EXPECT_FALSE(Problems.Recheck(9, Third));

    Problems.Clear();
    EXPECT_EQ(Problems.Count(), 0);
    EXPECT_EQ(Problems.Of(0), 0);
}

TEST(StringFilter, TextAndTogglesNarrowTogether)
{
    TLngProjectDB DB;
    Fill(DB, {{"A", "Open file", "Datei \u00f6ffnen", true},
              {"A", "Save %s", "Sichern", false, TLngFlag::NewValue},
              {"A", "Close", "Schlie\u00dfen", false, {}, "menu ITEM"},
              {"B", "Print", "Drucken", true, TLngFlag::NewValue},
              {"C", "Exit...", "Ende", false},
              {"C", "\u00c4rger", "\u00c4rger", true}});
    TProjectProblems Problems;
    Problems.Check(DB);

    struct TCase
    {
        TStringFilter Filter;
        const char *Expected;
    };
    const TCase Cases[] = {
        {{}, "A0 A1 A2 B0 C0 C1"},
        {{.Text = "FILE"}, "A0"},       // native text, any letter case
        {{.Text = "sichern"}, "A1"},    // translation
        {{.Text = "Menu item"}, "A2"},  // comment
        {{.Text = "\u00e4rger"}, "C1"}, // letters beyond ASCII fold too
        {{.Text = "\u00c4rger"}, "C1"},
        {{.Text = "e"}, "A0 A1 A2 B0 C0 C1"},
        {{.Text = "zzz"}, ""},
        {{.Text = {}, .Unfinished = true}, "A1 A2 C0"},
        {{.Text = {}, .Problems = true}, "A1 C0"},
        {{.Text = {}, .New = true}, "A1 B0"},
        {{.Text = {}, .Unfinished = true, .New = true}, "A1"},
        {{.Text = "en", .Unfinished = true}, "A2 C0"},
        {{.Text = "Drucken", .Unfinished = true}, ""},
        // The strings a merge changed: the first and last of the project among them.
        {{.Text = {}, .Changed = true}, "A0 B0 C1"},
        {{.Text = "e", .New = true, .Changed = true}, "B0"},
    };
    const std::vector<int> Changed{0, 3, 5};
    for (const TCase &Case : Cases)
        EXPECT_EQ(Shown(DB, FilterProject(DB, Problems, Case.Filter, Changed)), Case.Expected)
            << Case.Filter.Text.toStdString() << Case.Filter.Unfinished << Case.Filter.Problems
            << Case.Filter.New;

    EXPECT_FALSE(TStringFilter{}.IsActive());
    EXPECT_TRUE((TStringFilter{.Text = {}, .New = true}.IsActive()));
    EXPECT_TRUE((TStringFilter{.Text = {}, .Changed = true}.IsActive()));
    EXPECT_TRUE(TStringFilter{.Text = " "}.IsActive());
}

// What a translator expects of letter case beyond ASCII; letters that
// differ in more than case stay apart.
TEST(StringFilter, FoldsTheCaseOfEveryScript)
{
    struct TCase
    {
        const char *Needle;
        const char *Text;
        bool Found;
    };
    const TCase Cases[] = {
        {"\u00fcbersetzung", "\u00dcbersetzung", true},     // ü finds Ü
        {"\u00dcBERSETZUNG", "die \u00fcbersetzung", true}, // and the other way
        {"\u00c9t\u00e9", "\u00e9T\u00c9", true},           // É finds é
        {"ubersetzung", "\u00dcbersetzung", false},         // accents still count
        {"stra\u00dfe", "STRA\u1e9eE", true},               // ß finds capital ẞ
        {"stra\u00dfe", "Strasse", false},
        {"\u03c3\u03bf\u03c6\u03bf\u03c2", "\u03a3\u039f\u03a6\u039f\u03a3", true}, // σοφος finds ΣΟΦΟΣ
        {"\u03a3", "\u03c2", true},                                                 // Σ finds final ς
        {"\u03c3", "\u03a3", true},
        {"kap\u0131", "KAP\u0131", true},                               // dotless ı finds itself
        {"kap\u0131", "kapi", false},                                   // and not the dotted i
        {"\u0414\u0410\u0422\u0410", "\u0434\u0430\u0442\u0430", true}, // Cyrillic
        {"\U00010400", "\U00010428", true},                             // Deseret, beyond 16 bits
        {"FILE", "open file", true},                                    // ASCII as before
        {"file", "OPEN FILE", true},
        {"fil e", "file", false},
        {"[", "{", false}, // not letters: exact
    };
    for (const TCase &Case : Cases) {
        TLngProjectDB DB;
        Fill(DB, {{"A", "native", "translation", false, {}, Case.Text}});
        TProjectProblems Problems;
        Problems.Check(DB);
        EXPECT_EQ(FilterProject(DB, Problems, {.Text = QString::fromUtf8(Case.Needle)}).Count,
                  Case.Found ? 1 : 0)
            << Case.Needle << " in " << Case.Text;
    }
}

TEST(StringFilter, MatchAtTheEndOfATextAndNeedlesLongerThanIt)
{
    TLngProjectDB DB;
    Fill(DB, {{"A", "abc", "abc"}, {"A", "ab", "ab"}});
    TProjectProblems Problems;
    Problems.Check(DB);
    EXPECT_EQ(Shown(DB, FilterProject(DB, Problems, {.Text = "BC"})), "A0");
    EXPECT_EQ(Shown(DB, FilterProject(DB, Problems, {.Text = "abcd"})), "");
    EXPECT_EQ(Shown(DB, FilterProject(DB, Problems, {.Text = "aab"})), "");
}

TEST(StringFilter, UnitsThatFoldToAUnit)
{
    struct TCase
    {
        char16_t Folded;
        int Room;
        int Count;
        std::u16string Units; // in any order
    };
    const TCase Cases[] = {
        {u'k', 4, 3, u"kK\u212a"}, {u'k', 3, 3, u"kK\u212a"},
        {u'k', 2, -1, u""}, // more than there is room for
        {u'-', 4, 1, u"-"},        {u'\u03c3', 4, 3, u"\u03a3\u03c2\u03c3"},
        {u'K', 4, 0, u""}, // a unit that folds to another is folded to by none
    };
    for (const TCase &Case : Cases) {
        char16_t Units[4] = {};
        const int Count = UnitsFoldingTo(Case.Folded, Units, Case.Room);
        ASSERT_EQ(Count, Case.Count) << int(Case.Folded) << " " << Case.Room;
        std::u16string Got(Units, size_t(std::max(Count, 0)));
        std::u16string Expected = Case.Units;
        std::sort(Got.begin(), Got.end());
        std::sort(Expected.begin(), Expected.end());
        EXPECT_EQ(Got, Expected) << int(Case.Folded);
    }
}

// Texts long enough to be searched several units at a time: the needle, in
// one of the forms that fold to it, at every place of texts of every length
// up to three blocks, is found; its first unit alone, or the form cut short
// by the text's end, is not.
TEST(StringFilter, FindsANeedleAtEveryPlaceOfALongText)
{
    struct TCase
    {
        const char *Needle;
        const char *Form; // as it stands in the text
    };
    const TCase Cases[] = {
        {"k", "K"},                     // the Kelvin sign folds to k
        {"K", "k"},       {"sa", "ſA"}, // ſ folds to s
        {"save", "SaVe"}, {"σο", "ςΟ"}, // σ from final ς
        {"été", "ÉTÉ"},   {"a𐐀", "A𐐨"}, // a pair after the first unit
        {"ıx", "ıX"},                   // a first unit folding from itself only
    };
    const auto Found = [](const QString &Needle, const QString &Text) {
        TLngProjectDB DB;
        Fill(DB, {{"A", "-", "-"}});
        DB.GetValue(0, 0)->Comment = Text;
        TProjectProblems Problems;
        Problems.Check(DB);
        return FilterProject(DB, Problems, {.Text = Needle}).Count == 1;
    };
    for (const TCase &Case : Cases) {
        const QString Needle = QString::fromUtf8(Case.Needle);
        const QString Form = QString::fromUtf8(Case.Form);
        for (qsizetype Length = Form.size(); Length <= 24; ++Length)
            for (qsizetype At = 0; At + Form.size() <= Length; ++At) {
                SCOPED_TRACE(std::string(Case.Needle) + " at " + std::to_string(At) + " of " +
                             std::to_string(Length));
                QString Text(Length, u'-');
                EXPECT_TRUE(Found(Needle, Text.replace(At, Form.size(), Form)));
                QString Start(Length, u'-');
                EXPECT_EQ(Found(Needle, Start.replace(At, 1, Form.front())), Form.size() == 1);
                if (Form.size() > 1) {
                    QString Cut(Length, u'-');
                    Cut.replace(Length - Form.size() + 1, Form.size() - 1, Form.first(Form.size() - 1));
                    EXPECT_FALSE(Found(Needle, Cut));
                }
            }
    }
}

// A filter whose text grows, and whose toggles stay or come on, looks only
// at the strings shown before; anything else starts again from every string.
TEST(StringFilter, NarrowsOnlyWhenNoStringCanComeBack)
{
    struct TCase
    {
        TStringFilter Wider;
        TStringFilter Narrower;
        bool Narrows;
    };
    const TCase Cases[] = {
        {{}, {.Text = "s"}, true},
        {{.Text = "sa"}, {.Text = "SAV"}, true},  // folded, a key added at the end
        {{.Text = "av"}, {.Text = "save"}, true}, // or at the start
        {{.Text = "sa"}, {.Text = "sa"}, true},   // the same filter
        {{.Text = "sav"}, {.Text = "sa"}, false}, // a key taken back
        {{.Text = "sa"}, {.Text = "pa"}, false},  // the text replaced
        {{.Text = "sa"}, {.Text = "sa", .Unfinished = true}, true},
        {{.Text = "sa", .New = true}, {.Text = "sav", .Problems = true, .New = true}, true},
        {{.Text = "sa", .Problems = true}, {.Text = "sav"}, false}, // a toggle off
        {{.Text = {}, .Changed = true}, {.Text = "s"}, false},
        {{.Text = "stra\u00dfe"}, {.Text = "STRA\u1e9eE!"}, true}, // ß and ẞ fold alike
        {{.Text = "\U00010400"}, {.Text = "\U00010400x"}, false},  // beyond 16 bits: never
        {{.Text = "x"}, {.Text = "x\U00010400"}, false},
    };
    for (const TCase &Case : Cases)
        EXPECT_EQ(Narrows(Case.Wider, Case.Narrower), Case.Narrows)
            << Case.Wider.Text.toStdString() << " -> " << Case.Narrower.Text.toStdString();
}

// Each sequence is what a translator types and clicks; wherever a step
// narrows, the strings narrowed from the step before are the strings a
// whole scan finds.
TEST(StringFilter, NarrowingShowsWhatAWholeScanShows)
{
    TLngProjectDB DB;
    Fill(DB, {{"A", "Save file", "Datei sichern", true},
              {"A", "Save as...", "Speichern unter", false, TLngFlag::NewValue},
              {"A", "Safe mode", "Abgesicherter Modus", false, {}, "SAVE the world"},
              {"B", "Stra\u00dfe", "STRASSE", true},
              {"B", "Paste %s", "Einf\u00fcgen", false, TLngFlag::NewValue},
              {"C", "\u212a\u017fave", "k-save", false},
              {"C", "Sample \U00010400", "Beispiel \U00010428", true}});
    TProjectProblems Problems;
    Problems.Check(DB);
    const std::vector<int> Changed{1, 4, 6};
    const std::vector<std::vector<TStringFilter>> Sequences = {
        {{.Text = "s"}, {.Text = "sa"}, {.Text = "sav"}, {.Text = "save"}, {.Text = "saved"}},
        {{.Text = "a"}, {.Text = "av"}, {.Text = "save"}, {.Text = "save "}, {.Text = "SAVE THE"}},
        {{.Text = "s", .Unfinished = true}, {.Text = "sa", .Unfinished = true, .New = true}},
        {{.Text = {}, .Problems = true}, {.Text = "s", .Problems = true}, {.Text = "st", .Problems = true}},
        {{.Text = {}, .Changed = true}, {.Text = "e", .Changed = true}, {.Text = "ei", .Changed = true}},
        {{.Text = "stra"}, {.Text = "stra\u00df"}, {.Text = "STRA\u1e9eE"}},
        {{.Text = "\u017f"}, {.Text = "sa"}, {.Text = "KSAVE"}}, // ſ and the Kelvin sign fold to s and k
    };
    for (const std::vector<TStringFilter> &Steps : Sequences)
        for (size_t Step = 1; Step < Steps.size(); ++Step) {
            SCOPED_TRACE(Steps[Step].Text.toStdString());
            ASSERT_TRUE(Narrows(Steps[Step - 1], Steps[Step]));
            const TShownStrings Before = FilterProject(DB, Problems, Steps[Step - 1], Changed);
            EXPECT_EQ(Shown(DB, NarrowShown(DB, Problems, Steps[Step], Before, Changed)),
                      Shown(DB, FilterProject(DB, Problems, Steps[Step], Changed)));
        }
}

// A project large enough to be scanned in two halves at once, groups of
// every size (empty ones too), against a plain walk with the same matcher.
TEST(StringFilter, TwoHalvesScanLikeOneWalk)
{
    TLngProjectDB DB;
    for (int G = 0, Global = 0; G < 700; ++G) {
        const QString Group = QStringLiteral("G%1").arg(G);
        for (int P = 0; P < (G * 7) % 83; ++P, ++Global)
            DB.AddValue(Group,
                        QStringLiteral("Native %1 %2").arg(Global).arg(Global % 7 == 0 ? "save" : "open"),
                        Global % 3 == 0 ? QString() : QStringLiteral("T %1").arg(Global % 11), QString(),
                        quint64(Global) + 1, 0, Global % 2 == 0,
                        Global % 5 == 0 ? TLngFlags(TLngFlag::NewValue) : TLngFlags());
    }
    ASSERT_GT(DB.ValueCount(), 25000);
    TProjectProblems Problems;
    Problems.Check(DB);
    std::vector<int> Changed;
    for (int Global = 13; Global < DB.ValueCount(); Global += 97)
        Changed.push_back(Global);
    // Made in two halves too.
    const std::optional<TFilterIndex> Index = TFilterIndex::Build(TFilterIndex::TextsOf(DB), false);
    ASSERT_TRUE(Index);
    for (const TStringFilter &Filter : {TStringFilter{.Text = "save"}, TStringFilter{.Text = "T 1"},
                                        TStringFilter{.Text = "e", .Unfinished = true, .New = true},
                                        TStringFilter{.Text = {}, .Changed = true}}) {
        const TStringMatcher Matcher(Filter);
        std::string Walk;
        int Count = 0;
        for (int G = 0, Global = 0; G < DB.GroupCount(); ++G)
            for (int P = 0; P < int(DB.GetValue(quint32(G))->Items.size()); ++P, ++Global)
                if (Matcher.Matches(*DB.GetValue(quint32(G), quint32(P)), Problems.Of(Global),
                                    std::binary_search(Changed.begin(), Changed.end(), Global))) {
                    Walk += (Walk.empty() ? "" : " ") + DB.GetValue(quint32(G))->GroupName.toStdString() +
                            std::to_string(P);
                    ++Count;
                }
        SCOPED_TRACE(Filter.Text.toStdString());
        ASSERT_GT(Count, 100);
        EXPECT_EQ(Shown(DB, FilterProject(DB, Problems, Filter, Changed)), Walk);
        EXPECT_EQ(Shown(DB, FilterProject(DB, Problems, Filter, Changed, &*Index)), Walk);
        const TShownStrings All = FilterProject(DB, Problems, {.Text = "e"}, Changed);
        if (Narrows({.Text = "e"}, Filter)) {
            EXPECT_EQ(Shown(DB, NarrowShown(DB, Problems, Filter, All, Changed)), Walk);
        }
    }
}

// The index answers as the records do: for needles of every kind, after
// strings were edited (grown, cut, replaced, emptied) with the index told,
// in a whole scan and in narrowing alike.
TEST(StringFilter, TheIndexShowsWhatTheRecordsShow)
{
    TLngProjectDB DB;
    Fill(DB, {{"A", "Save file", "Datei sichern", true},
              {"A", "Save as...", "Speichern unter", false, TLngFlag::NewValue},
              {"A", "Safe mode", "Abgesichert", false, {}, "SAVE the world"},
              {"B", "Stra\u00dfe", "\u00dcBERSICHT", true},
              {"B", "\u212a\u017fave", "Key: value", false}, // ':' and '.' share a kind of byte
              {"C", "Sample \U00010400", "Beispiel \u0424\u0430\u0439\u043b", true, TLngFlag::NewValue},
              {"C", "", "", false},
              // Bytes alike for a needle of ü or U+0000: only the full compare tells.
              {"C", "Z", "xylo", false, {}, "\u017c"}});
    TProjectProblems Problems;
    Problems.Check(DB);
    const std::vector<int> Changed{1, 4};
    struct TEdit
    {
        int Group;
        int Position;
        const char *TValue;
    };
    struct TCase
    {
        const char *Name;
        std::vector<TEdit> Edits;
    };
    const TCase Cases[] = {
        {"as indexed", {}},
        {"grown", {{0, 0, "Datei sichern und schlie\u00dfen"}}},
        {"cut", {{1, 0, "\u00dcber"}, {0, 2, "A"}}},
        {"replaced", {{2, 0, "\u0444\u0410\u0419\u041b sample"}, {2, 1, "SAVE"}}},
        {"emptied", {{0, 1, ""}}},
    };
    const std::vector<std::vector<TStringFilter>> Keys = {
        {{.Text = "s"}, {.Text = "sa"}, {.Text = "SAV"}, {.Text = "save"}},
        {{.Text = "\u00fc"}, {.Text = "\u00fcber"}, {.Text = "\u00fcbersicht"}},
        {{.Text = "\u0444"}, {.Text = "\u0444\u0430\u0439\u043b"}},
        {{.Text = "stra\u00df"}, {.Text = "STRA\u1e9eE"}},
        {{.Text = "k"}, {.Text = "kSA", .Unfinished = true}},
        {{.Text = "e", .New = true}, {.Text = "e", .Problems = true, .New = true}},
        {{.Text = "a", .Changed = true}, {.Text = "av", .Changed = true}},
        {{.Text = "\U00010400"}},
        {{.Text = QString(QChar(0)) + "x"}},
        {{.Text = "."}, {.Text = ".."}, {.Text = "0"}},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        std::optional<TFilterIndex> Index = TFilterIndex::Build(TFilterIndex::TextsOf(DB), false);
        ASSERT_TRUE(Index);
        ASSERT_EQ(Index->Size(), DB.ValueCount());
        for (const TEdit &Edit : Case.Edits) {
            DB.GetValue(quint32(Edit.Group), quint32(Edit.Position))->TValue = QString::fromUtf8(Edit.TValue);
            Index->StringChanged(DB.GlobalIndexOf(Edit.Group, Edit.Position));
        }
        for (const std::vector<TStringFilter> &Steps : Keys)
            for (size_t Step = 0; Step < Steps.size(); ++Step) {
                SCOPED_TRACE(Steps[Step].Text.toStdString());
                const std::string Expected = Shown(DB, FilterProject(DB, Problems, Steps[Step], Changed));
                EXPECT_EQ(Shown(DB, FilterProject(DB, Problems, Steps[Step], Changed, &*Index)), Expected);
                if (Step == 0)
                    continue;
                const TShownStrings Before = FilterProject(DB, Problems, Steps[Step - 1], Changed, &*Index);
                EXPECT_EQ(Shown(DB, NarrowShown(DB, Problems, Steps[Step], Before, Changed, &*Index)),
                          Expected);
            }
    }
}

// Each unit at every place of texts long enough to be folded eight at a
// time, beside ASCII and beside a letter beyond it: the index answers each
// needle of one or two units as the records do.
TEST(StringFilter, TheIndexFoldsEveryUnitAsTheRecordsDo)
{
    std::vector<char16_t> Units;
    for (char16_t U = 0x20; U < 0x7f; ++U)
        Units.push_back(U);
    for (const char16_t U : {u'\u00c4', u'\u00e4', u'\u017f', u'\u212a', u'\u0130'})
        Units.push_back(U);
    TLngProjectDB DB;
    for (size_t I = 0; I < Units.size(); ++I) {
        QString Plain(19, u'.');
        Plain[qsizetype(I % 19)] = QChar(Units[I]);
        QString Beside = Plain;
        Beside[qsizetype((I + 5) % 19)] = QChar(u'\u00e9');
        DB.AddValue(QStringLiteral("G"), Plain, QString(), QString(), 2 * quint64(I) + 1, 0, false, {});
        DB.AddValue(QStringLiteral("G"), QString(), Beside, QString(), 2 * quint64(I) + 2, 0, false, {});
    }
    TProjectProblems Problems;
    Problems.Check(DB);
    const std::optional<TFilterIndex> Index = TFilterIndex::Build(TFilterIndex::TextsOf(DB), false);
    ASSERT_TRUE(Index);
    for (const char16_t U : Units)
        for (const QString &Needle :
             {QString(QChar(U)), QString(QChar(U)) + u'.', u'.' + QString(QChar(U))}) {
            SCOPED_TRACE(Needle.toStdString());
            const TStringFilter Filter{.Text = Needle};
            EXPECT_EQ(Shown(DB, FilterProject(DB, Problems, Filter, {}, &*Index)),
                      Shown(DB, FilterProject(DB, Problems, Filter)));
        }
}

// Asked to stop, the index gives up; a project's index costs about a byte a
// code unit of its texts.
TEST(StringFilter, TheIndexStopsWhenAskedAndIsSmall)
{
    TLngProjectDB DB;
    for (int Global = 0; Global < 5000; ++Global)
        DB.AddValue(QStringLiteral("G"), QStringLiteral("Native text %1").arg(Global),
                    QStringLiteral("Translation %1").arg(Global), QString(), quint64(Global) + 1, 0, false,
                    {});
    const std::vector<QString> Texts = TFilterIndex::TextsOf(DB);
    EXPECT_FALSE(TFilterIndex::Build(Texts, true));
    const std::optional<TFilterIndex> Index = TFilterIndex::Build(Texts, false);
    ASSERT_TRUE(Index);
    qsizetype Units = 0;
    for (const QString &Text : Texts)
        Units += Text.size();
    EXPECT_GE(Index->MemoryBytes(), size_t(Units));
    EXPECT_LE(Index->MemoryBytes(), size_t(Units) * 2);
}

} // namespace
