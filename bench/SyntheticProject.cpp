// Texts are built from small word lists and sentence patterns, so the
// generator needs no data files. The random source is TBenchRandom, so a seed
// keeps naming the same project.
#include "SyntheticProject.h"

#include "BenchRandom.h"

#include "model/StringHash.h"
#include "model/TLngProjectDB.h"
#include "storage/TLngProjectWriter.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Both limits count UTF-16 units, not characters, so a symbol outside the BMP counts as two.
// Clamped and Numbered enforce them on native texts. A translation can be two units longer, and
// comments are not limited.
constexpr int MinTextLength = 5;
constexpr int MaxTextLength = 200;

// The seed changes just the low 32 bits of the start value. MakeNewerProject mixes its seed with
// another constant whose upper half differs, so its stream never starts in the same state as this
// one, whatever the two seeds are.
class TRandom : public TBenchRandom
{
public:
    explicit TRandom(quint32 Seed) : TBenchRandom(0x4B6F726C616E6500ull ^ Seed) {}
};

// Both forms of one verb. Slots {V} and {v} take Base and {p} takes Done, but each slot picks a
// verb anew, so one sentence can say "Unable to open" and "saved".
struct TVerb
{
    QStringView Base;
    QStringView Done;
};

constexpr TVerb Verbs[] = {
    {u"open", u"opened"},
    {u"save", u"saved"},
    {u"close", u"closed"},
    {u"delete", u"deleted"},
    {u"export", u"exported"},
    {u"import", u"imported"},
    {u"print", u"printed"},
    {u"copy", u"copied"},
    {u"rename", u"renamed"},
    {u"replace", u"replaced"},
    {u"update", u"updated"},
    {u"remove", u"removed"},
    {u"apply", u"applied"},
    {u"reset", u"reset"},
    {u"load", u"loaded"},
    {u"create", u"created"},
    {u"merge", u"merged"},
    {u"convert", u"converted"},
    {u"validate", u"validated"},
    {u"upload", u"uploaded"},
    {u"compress", u"compressed"},
    {u"restore", u"restored"},
    {u"synchronize", u"synchronized"},
    {u"translate", u"translated"},
};

// The shortest nouns have four letters. Clamped relies on that: a space and one noun add at least
// five units, enough to lift even an empty text to MinTextLength.
constexpr QStringView Nouns[] = {
    u"file",     u"folder",  u"project", u"document",  u"language",  u"translation", u"string",
    u"group",    u"setting", u"option",  u"window",    u"page",      u"item",        u"entry",
    u"record",   u"value",   u"backup",  u"template",  u"profile",   u"account",     u"printer",
    u"archive",  u"image",   u"report",  u"column",    u"filter",    u"toolbar",     u"bookmark",
    u"password", u"license", u"plug-in", u"selection", u"clipboard", u"dictionary",  u"connection",
};

constexpr QStringView Adjectives[] = {
    u"selected", u"current",   u"new",       u"default",  u"recent",   u"hidden",
    u"empty",    u"invalid",   u"read-only", u"missing",  u"previous", u"temporary",
    u"shared",   u"encrypted", u"modified",  u"external", u"local",    u"next",
};

// Latin with diacritics, Cyrillic, CJK and Hangul: two- and three-byte UTF-8.
constexpr QStringView ForeignWords[] = {
    u"caf\u00e9",
    u"Gr\u00f6\u00dfe",
    u"\u00dcbersicht",
    u"\u00c4ndern",
    u"Schlie\u00dfen",
    u"\u00e9l\u00e9ment",
    u"na\u00efve",
    u"Z\u00fcrich",
    u"S\u00e3o Paulo",
    u"\u0424\u0430\u0439\u043b",
    u"\u0421\u043e\u0445\u0440\u0430\u043d\u0438\u0442\u044c",
    u"\u041d\u0430\u0441\u0442\u0440\u043e\u0439\u043a\u0438",
    u"\u6587\u4ef6",
    u"\u4fdd\u5b58",
    u"\u8a2d\u5b9a",
    u"\u30d5\u30a1\u30a4\u30eb",
    u"\uc800\uc7a5",
};

// Outside the BMP: each is a surrogate pair in UTF-16 and four bytes in UTF-8.
constexpr QStringView Symbols[] = {
    u"\U0001F600", u"\U0001F4C1", u"\U0001F512", u"\U0001F680",
    u"\U0001F4BE", u"\U0001F389", u"\U0001D11E", u"\U0002000B",
};

constexpr QStringView Keys[] = {
    u"Ctrl+S", u"Ctrl+O", u"F5", u"Shift+F3", u"Alt+Enter", u"Ctrl+Shift+E", u"Esc", u"Del",
};

// Slots: {V} verb with a capital, {v} verb, {p} past participle, {N} noun,
// {A} adjective, {X} non-ASCII word, {E} non-BMP symbol, {K} shortcut key.
constexpr QStringView ShortPatterns[] = {
    u"{V} {N}", u"{V} {N}...", u"{A} {N}:", u"{N} & {N}", u"{V} all",  u"<{A}>",
    u"{X}",     u"{V} {X}",    u"{E} {V}",  u"{V}",       u"{A} {N}s", u"{V} {A} {N}...",
};

// The patterns mix in quotes, apostrophes, ampersands and angle brackets, so saving and parsing a
// project also has to deal with characters that XML escapes. %s and %d are literal text here;
// Expand fills only the slots in braces.
constexpr QStringView SentencePatterns[] = {
    u"The {N} \"%s\" could not be {p}.",
    u"Do you want to {v} the {A} {N}?",
    u"%d {N}s were {p}.",
    u"Can't {v} \"%s\": the {N} is {A}.",
    u"Don't show this message again.",
    u"{V} the {A} {N} ({K})",
    u"The value must be > 0 and < %d.",
    u"Press <{K}> to {v} the {N}.",
    u"It's {A}: the {N}'s {N} was {p} by %s.",
    u"Unable to {v} the {N} '%s' (error %d).",
    u"Please wait while the {N} is being {p}...",
    u"Select the {N} you want to {v}, then click \"{V}\".",
    u"{X}: {N} {p} ({X}).",
    u"The {N} was {p} successfully.",
    u"Sizes & limits: %d of %d {N}s {p}.",
    u"The {A} {N} %s will be {p} & {p}.",
    u"You haven't {p} any {N} yet.",
    u"%s: {V} the {N}?",
    u"The {N} and the {A} {N} are {p} when you {v} the {N}.",
};

constexpr QStringView CommentPatterns[] = {
    u"%s is the file name.",
    u"Shown on a button; keep it short.",
    u"Menu item; & marks the access key.",
    u"Keep the placeholders %s and %d.",
    u"Shown in the status bar.",
    u"Max. 40 characters.",
    u"Context: {X}",
    u"Do not translate \"{N}\".",
};

constexpr QStringView GroupPrefixes[] = {
    u"MainMenu",      u"PopupMenu",      u"Toolbar",       u"StatusBar",
    u"Messages",      u"Errors",         u"Hints",         u"Dialog_Export",
    u"Dialog_Import", u"Dialog_Options", u"Dialog_Find",   u"Dialog_Properties",
    u"Wizard_Setup",  u"Page_General",   u"Page_Advanced", u"Report",
    u"TrayIcon",      u"Help_About",     u"Form_Main",     u"Form_Editor",
};

constexpr QStringView ControlPrefixes[] = {u"btn", u"lbl", u"mnu", u"chk", u"edt", u"act", u"cmb"};

QString Capitalized(QStringView Word)
{
    // Works on the first UTF-16 unit, which is enough for the plain Latin word lists it is given:
    // "read-only" becomes "Read-only".
    QString Out = Word.toString();
    if (!Out.isEmpty())
        Out[0] = Out[0].toUpper();
    return Out;
}

// Unique by construction: no prefix ends in a digit, so "Dialog_Export_12"
// can only come from one (prefix, round) pair.
QString GroupName(int Index)
{
    // The prefixes are used in rounds of 20. Index 5 gives "Errors", index 25 "Errors_1" and index
    // 45 "Errors_2"; the first round has no number.
    constexpr int Count = int(std::size(GroupPrefixes));
    const QString Prefix = GroupPrefixes[Index % Count].toString();
    return Index < Count ? Prefix : Prefix + u'_' + QString::number(Index / Count);
}

// One past the last record of each group: sizes of 20 to 60 scaled to Strings.
std::vector<int> GroupEnds(int GroupCount, int Strings, TRandom &Random)
{
    // The weights are drawn first because the scaling needs their total. These draws also come
    // before any text is made, so changing the number of groups shifts the whole random stream.
    std::vector<qint64> Weights(static_cast<size_t>(GroupCount));
    qint64 Total = 0;
    for (qint64 &Weight : Weights) {
        Weight = Random.Between(20, 60);
        Total += Weight;
    }
    std::vector<int> Ends(static_cast<size_t>(GroupCount));
    qint64 Sum = 0;
    for (size_t G = 0; G < Weights.size(); ++G) {
        Sum += Weights[G];
        // Scaling the running sum instead of each weight keeps rounding from losing records: at
        // the last group Sum equals Total, so the last end is exactly Strings. Weights 20, 60 and
        // 40 with 100 strings give ends 16, 66 and 100. The product needs 64 bits: a million
        // strings can take it past 10^12.
        Ends[G] = int(Sum * Strings / Total);
    }
    return Ends;
}

// Makes the texts of one project from a generator it shares with the pool and the fill loop. Each
// draw moves that common stream on, so adding, dropping or reordering a draw changes all that
// follows for the same seed. The generator must outlive this object.
class TTextMaker
{
public:
    explicit TTextMaker(TRandom &Random) : FRandom(Random) {}

    QString NativeText()
    {
        QString Text;
        // Of 100 texts about 40 are short labels, 48 single sentences and 12 long texts. The
        // extras that follow are drawn independently of the kind, so one text can get both a
        // foreign word and a symbol.
        const int Kind = int(FRandom.Below(100));
        if (Kind < 40) {
            Text = Expand(FRandom.Pick(ShortPatterns));
            if (FRandom.Percent(50))
                AddAccessKey(Text);
        } else if (Kind < 88) {
            Text = Expand(FRandom.Pick(SentencePatterns));
        } else {
            Text = LongText();
        }
        if (FRandom.Percent(8)) {
            Text += u" (";
            Text += FRandom.Pick(ForeignWords);
            Text += u')';
        }
        if (FRandom.Percent(3))
            Text.prepend(FRandom.Pick(Symbols).toString() + u' ');
        // Clamping comes last because the extras can push a long text over the maximum, and a
        // label such as a lone two-character word is under the minimum.
        return Clamped(std::move(Text));
    }

    // Pseudo-translation: accented vowels keep the placeholders, entities
    // and paragraph breaks of the native text where a translator keeps them.
    static QString Translation(const QString &Native)
    {
        // Replaces letters one for one, so the length stays the same: "Save" becomes "Sävé". %s
        // and %d survive because they hold no vowel; a placeholder such as %i or %u would be
        // altered.
        QString Out = Native;
        bool Changed = false;
        for (QChar &C : Out) {
            const char16_t Accented = AccentedVowel(C.unicode());
            if (Accented != C.unicode()) {
                C = QChar(Accented);
                Changed = true;
            }
        }
        // A text without a replaceable vowel, such as a purely Cyrillic one, is put between
        // guillemets instead, so the result differs from the native text in every case.
        return Changed ? Out : QChar(0x00bb) + Out + QChar(0x00ab);
    }

    QString Comment() { return Expand(FRandom.Pick(CommentPatterns)); }

    QString Owner(const QString &Group)
    {
        // Gives names such as "TMainMenu.btnFile7". Nothing keeps them distinct, so two records of
        // a group can share an owner.
        return u'T' + Group + u'.' + FRandom.Pick(ControlPrefixes).toString() +
               Capitalized(FRandom.Pick(Nouns)) + QString::number(FRandom.Below(20));
    }

private:
    static char16_t AccentedVowel(char16_t C)
    {
        constexpr std::u16string_view Plain = u"aeiouAEOU";
        constexpr std::u16string_view Accented = u"\u00e4\u00e9\u00ef\u00f6\u00fc\u00c4\u00c9\u00d6\u00dc";
        const size_t At = Plain.find(C);
        return At == std::u16string_view::npos ? C : Accented[At];
    }

    // Copies the pattern and replaces each brace, letter, brace triple by a random word. A brace
    // that does not start such a triple is copied as it stands.
    QString Expand(QStringView Pattern)
    {
        QString Out;
        Out.reserve(Pattern.size() + 32);
        for (qsizetype I = 0; I < Pattern.size(); ++I) {
            // The length test comes before the look at the closing brace, so a "{" near the end of
            // a pattern does not read past it.
            if (Pattern[I] == u'{' && I + 2 < Pattern.size() && Pattern[I + 2] == u'}') {
                AppendSlot(Out, Pattern[I + 1].unicode());
                // Together with the loop's own step this skips the three characters of the slot:
                // in "{V} {N}" the index goes from 0 to 2 and then to the space at 3.
                I += 2;
            } else {
                Out += Pattern[I];
            }
        }
        return Out;
    }

    void AppendSlot(QString &Out, char16_t Slot)
    {
        // There is no default case, so a slot with an unknown letter vanishes from the text. A new
        // letter in a pattern needs a case here.
        switch (Slot) {
        case u'V':
            Out += Capitalized(FRandom.Pick(Verbs).Base);
            break;
        case u'v':
            Out += FRandom.Pick(Verbs).Base;
            break;
        case u'p':
            Out += FRandom.Pick(Verbs).Done;
            break;
        case u'N':
            Out += FRandom.Pick(Nouns);
            break;
        case u'A':
            Out += FRandom.Pick(Adjectives);
            break;
        case u'X':
            Out += FRandom.Pick(ForeignWords);
            break;
        case u'E':
            Out += FRandom.Pick(Symbols);
            break;
        case u'K':
            Out += FRandom.Pick(Keys);
            break;
        }
    }

    // Two to six sentences, as many as fit; half of the joins are paragraph
    // breaks (one CR).
    QString LongText()
    {
        QString Out = Expand(FRandom.Pick(SentencePatterns));
        const int Sentences = FRandom.Between(2, 6);
        for (int S = 1; S < Sentences; ++S) {
            // The sentence is drawn before its length is known, and one that does not fit is
            // dropped and ends the text. The 1 is the separator: with 150 units so far, a sentence
            // of 49 still fits and one of 50 does not.
            const QString Next = Expand(FRandom.Pick(SentencePatterns));
            if (Out.size() + 1 + Next.size() > MaxTextLength)
                break;
            Out += FRandom.Percent(50) ? u'\r' : u' ';
            Out += Next;
        }
        return Out;
    }

    // "&" before a letter, as menu items and buttons mark their access key.
    void AddAccessKey(QString &Text)
    {
        // Starts at a random position and goes right to the first ASCII letter: "Save file" with
        // start 4 becomes "Save &file". It does not wrap round, so a text with no such letter from
        // there on stays without a key. The text must not be empty, as its length is the range of
        // the draw.
        for (qsizetype I = FRandom.Below(quint64(Text.size())); I < Text.size(); ++I) {
            const char16_t C = Text[I].unicode();
            if ((C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z')) {
                Text.insert(I, u'&');
                return;
            }
        }
    }

    QString Clamped(QString Text)
    {
        if (Text.size() > MaxTextLength) {
            qsizetype Cut = MaxTextLength;
            // If the last unit kept is a high surrogate, its low half would be cut off and leave
            // invalid UTF-16. The cut then moves one unit back, giving 199 units.
            if (Text[Cut - 1].isHighSurrogate())
                --Cut;
            Text.truncate(Cut);
        }
        // One round is enough, as the shortest addition is five units long.
        while (Text.size() < MinTextLength)
            Text += u' ' + FRandom.Pick(Nouns).toString();
        return Text;
    }

    TRandom &FRandom;
};

// Native texts handed out so far. New texts are kept distinct, so the share
// of repeats stays the one asked for however large the project; repeats
// favour short texts, as "&Close" repeats more often than a message does.
class TNativePool
{
public:
    TNativePool(TRandom &Random, TTextMaker &Maker) : FRandom(Random), FMaker(Maker) {}

    QString Next()
    {
        // About one text in five repeats an earlier one. Of these, 70 percent come from the short
        // list once it has entries, the rest from all texts, short ones included. A repeat is not
        // stored again, so it does not become more likely to be repeated.
        if (!FAll.empty() && FRandom.Percent(20)) {
            const std::vector<QString> &From = !FShort.empty() && FRandom.Percent(70) ? FShort : FAll;
            return From[FRandom.Below(From.size())];
        }
        QString Text = FMaker.NativeText();
        // Tries up to four more texts before falling back on a number.
        for (int Try = 0; Try < 4 && FKnown.contains(Text); ++Try)
            Text = FMaker.NativeText();
        // A small vocabulary runs out of new short texts in large projects.
        const QString Base = Text;
        // The number is put on Base each time, so a second collision gives "Save all 8" and not
        // "Save all 7 8". The loop ends because the counter grows with each call.
        while (FKnown.contains(Text))
            Text = Numbered(Base);
        // The set answers whether a text is known, the vectors allow a pick by index. Picking from
        // the set would not be repeatable, since the order of a QSet can change from one process
        // to the next.
        FKnown.insert(Text);
        FAll.push_back(Text);
        if (Text.size() <= 25)
            FShort.push_back(Text);
        return Text;
    }

private:
    QString Numbered(QString Text)
    {
        // The counter runs over the whole pool, not per text, so the numbers behind one base text
        // can have gaps.
        const QString Suffix = u' ' + QString::number(++FCounter);
        if (Text.size() + Suffix.size() > MaxTextLength) {
            // The text is shortened and not the suffix, which is what makes it unique. With 198
            // units and the suffix " 123", the cut is at 196 and the result has 200.
            qsizetype Cut = MaxTextLength - Suffix.size();
            if (Text[Cut - 1].isHighSurrogate())
                --Cut;
            Text.truncate(Cut);
        }
        return Text + Suffix;
    }

    TRandom &FRandom;
    TTextMaker &FMaker;
    QSet<QString> FKnown;
    std::vector<QString> FAll;
    std::vector<QString> FShort;
    int FCounter = 0;
};

void FillMetadata(TLngProjectDB &ProjectDB, int Strings, quint32 Seed)
{
    ProjectDB.SetLangName(QStringLiteral("Deutsch"));
    ProjectDB.SetLangCode(1031);
    ProjectDB.SetLangAuthor(QStringLiteral("korlane-genproject"));
    ProjectDB.SetLangComment(QStringLiteral("Synthetic project: %1 strings, seed %2").arg(Strings).arg(Seed));
    // The version field has room for the low 16 bits of the seed, so seeds 1 and 65537 give the
    // same version. The comment set above holds the seed in full.
    ProjectDB.SetLangVersion(TLngVersion{2, 0, 0, quint16(Seed)});
}

} // namespace

// Replaces the content of the database with a project determined by Strings and Seed. Zero or
// fewer strings leave just the metadata.
void FillSyntheticProject(TLngProjectDB &ProjectDB, int Strings, quint32 Seed)
{
    ProjectDB.ClearDB();
    FillMetadata(ProjectDB, Strings, Seed);
    if (Strings <= 0)
        return;
    TRandom Random(Seed);
    TTextMaker Maker(Random);
    // Aims at 40 records a group, rounded to the nearest count: 100,000 strings make 2,500 groups
    // and 60 make 2. Below 20 the division gives 0, hence the minimum of one group.
    const int GroupCount = std::max(1, (Strings + 20) / 40);
    const std::vector<int> Ends = GroupEnds(GroupCount, Strings, Random);
    TNativePool Natives(Random, Maker);
    int Record = 0;
    for (int G = 0; G < GroupCount; ++G) {
        const QString Group = GroupName(G);
        // Record runs on from group to group, as Ends holds running totals and not sizes.
        for (; Record < Ends[size_t(G)]; ++Record) {
            const QString Native = Natives.Next();
            TLngFlags Flags;
            // The three flags are drawn independently, so a record can have several at once.
            Flags.Set(TLngFlag::DontTranslate, Random.Percent(4));
            Flags.Set(TLngFlag::ProVersion, Random.Percent(7));
            Flags.Set(TLngFlag::NewValue, Random.Percent(10));
            const QString Comment = Random.Percent(12) ? Maker.Comment() : QString();
            if (Random.Percent(65))
                ProjectDB.AddValue(Group, Native, Maker.Owner(Group), Flags, Comment);
            else
                ProjectDB.AddValue(Group, Native, Flags, Comment);

            // Names are unique and the database started empty: the record
            // just added is the last one of the last group.
            const pLngItem Item = ProjectDB.GetValue(quint32(ProjectDB.GroupCount() - 1))->Items.back();
            const int TranslatedPercent = Flags.Has(TLngFlag::NewValue) ? 20 : 55;
            // A record not to be translated makes no draw here and keeps what AddValue gave it.
            // With new strings translated less often, about 49 of 100 records end up translated.
            if (!Flags.Has(TLngFlag::DontTranslate) && Random.Percent(TranslatedPercent)) {
                Item->TValue = TTextMaker::Translation(Native);
                Item->IsTranslated = true;
            }
        }
    }
}

QString BenchDir()
{
    // Made at the first call and shared by the whole process; QTemporaryDir deletes it with its
    // files at normal exit. If it could not be made the result is empty, which callers test before
    // they build a file name from it.
    static QTemporaryDir Dir;
    return Dir.isValid() ? Dir.path() : QString();
}

namespace {

// The project Make fills, written once per process and size as Stem-N.LngProject.
QString WrittenOnce(QMap<int, QString> &Files, const char *Stem, int Strings,
                    const std::function<void(TLngProjectDB &)> &Make)
{
    // The map is keyed by size alone, so each kind of project needs a map of its own, as both
    // callers have.
    if (!Files.contains(Strings)) {
        const QString FileName =
            BenchDir() + QStringLiteral("/%1-%2.LngProject").arg(QLatin1String(Stem)).arg(Strings);
        TLngProjectDB ProjectDB;
        Make(ProjectDB);
        TLngProjectWriter().SaveProjectDB(FileName, ProjectDB);
        // Entered after saving, so an exception while making or saving the project leaves no entry
        // and the next call starts over.
        Files.insert(Strings, FileName);
    }
    return Files.value(Strings);
}

} // namespace

QString SyntheticProjectFile(int Strings)
{
    static QMap<int, QString> Files;
    return WrittenOnce(Files, "synthetic", Strings,
                       [Strings](TLngProjectDB &DB) { FillSyntheticProject(DB, Strings, BenchSeed); });
}

namespace {

void AddNative(TLngProjectDB &DB, const QString &Group, const QString &Native, const TLngItem &Like)
{
    // The native text also fills the translation, with the record marked as not translated. The
    // hash is computed anew because the text may differ from that of Like, while the owner's hash,
    // comment and flags are carried over.
    DB.AddValue(Group, Native, Native, Like.Comment, StringHash64(Native), Like.OwnerCRC, false, Like.Flags);
}

} // namespace

// Derives a later version of Old with no translations in it, as input for a merge. Records are
// added to New without clearing it, so it should be passed in empty.
void MakeNewerProject(const TLngProjectDB &Old, TLngProjectDB &New, quint32 Seed)
{
    TBenchRandom Random(0x4E65776572ull ^ Seed);
    New.SetMetadata(Old.Metadata());
    TLngVersion Version = Old.LangVersion();
    ++Version.Minor;
    New.SetLangVersion(Version);
    // Leaves room for 5 percent more. About 0.5 percent of the records are dropped and 4.5 percent
    // added, so 100,000 strings become roughly 104,000.
    New.Reserve(Old.ValueCount() + Old.ValueCount() / 20);
    int Added = 0;
    for (int G = 0; G < Old.GroupCount(); ++G) {
        const TLngGroup &Group = *Old.GetValue(quint32(G));
        for (const TLngItem *Item : Group.Items) {
            // One draw decides between three outcomes: 0 to 4 drops the record, 5 to 9 changes its
            // text ("Save" becomes "Save now"), and the other 990 values keep the text.
            const quint32 Fate = Random.Below(1000);
            if (Fate < 5)
                continue;
            if (Fate < 10)
                AddNative(New, Group.GroupName, Item->OValue + u" now"_s, *Item);
            else
                AddNative(New, Group.GroupName, Item->OValue, *Item);
        }
        // A second pass puts the additions behind the group's kept records. The running number
        // makes their texts distinct even where native texts repeat, and the old text is appended
        // after arg() has run, so percent signs in it are left alone.
        for (const TLngItem *Item : Group.Items)
            if (Random.Below(1000) < 45)
                AddNative(New, Group.GroupName, u"New in this version (%1): "_s.arg(++Added) + Item->OValue,
                          *Item);
    }
}

QString NewerSyntheticProjectFile(int Strings)
{
    static QMap<int, QString> Files;
    return WrittenOnce(Files, "newer", Strings, [Strings](TLngProjectDB &DB) {
        TLngProjectDB Old;
        // The same seed as in SyntheticProjectFile, so for equal sizes the two files are an old
        // and a newer version of one project.
        FillSyntheticProject(Old, Strings, BenchSeed);
        MakeNewerProject(Old, DB, 1);
    });
}
