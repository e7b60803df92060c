// TMX exchange: what is written reads back the same, files of other tools
// give their units, and a file that is no TMX is refused with its line.
#include "operations/TmxFile.h"

#include "TestFiles.h"
#include "model/EKorlaneError.h"
#include "model/LangIDTable.h"
#include "operations/MemoryEntry.h"

#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// The trailing Z makes fromString read the text as UTC, so the conversion shifts nothing. Text
// without a zone would be taken as local time and move with the machine's setting.
QDateTime Utc(const char *Text)
{
    return QDateTime::fromString(QString::fromLatin1(Text), Qt::ISODate).toTimeZone(QTimeZone::utc());
}

TEST(TmxFileTest, ExportThenImportGivesTheSameEntries)
{
    // Texts that are easily lost on the way: bare carriage returns, markup characters, a character
    // outside the BMP, a missing date, empty fields, a comment that is only a line break, and a
    // language known only by its number.
    const std::vector<TMemoryEntry> Entries = {
        {u"First\rSecond"_s, u"Erste\rZweite"_s, u"de-DE"_s, u"App"_s, u"Menu"_s, u"a & b < c"_s,
         Utc("2025-01-19T08:30:05Z")},
        {u"Save <b> & \U0001F600"_s, u"Speichern <b> & \U0001F600"_s, u"de-DE"_s, u"App & Co"_s, u"Dialogs"_s,
         QString(), QDateTime()},
        {u"Close"_s, u"Fermer"_s, u"x-lcid-9999"_s, QString(), QString(), u"\r"_s,
         Utc("1999-12-31T23:59:59Z")},
    };
    const QByteArray Text = TmxText(Entries);
    // An XML parser turns a literal carriage return into a line feed, so it survives only as a
    // character reference.
    EXPECT_TRUE(Text.contains("&#13;")) << Text.toStdString();
    EXPECT_FALSE(Text.contains('\r'));
    EXPECT_TRUE(Text.contains("creationdate=\"20250119T083005Z\""));
    // The second entry has no comment and gets no note element; the third one's lone carriage
    // return still counts as a comment.
    EXPECT_EQ(Text.count("<note>"), 2);
    const std::vector<TMemoryEntry> Read = ParseTmx(Text);
    // Stops here on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(Read.size(), Entries.size());
    for (size_t I = 0; I < Read.size(); ++I)
        EXPECT_EQ(Read[I], Entries[I])
            << I << ": " << Read[I].Native.toStdString() << " / " << Read[I].Comment.toStdString();
    EXPECT_FALSE(Read[1].Date.isValid());
}

TEST(TmxFileTest, WritesTheHeaderOtherToolsExpect)
{
    // No entries still give a complete document, which must read back as an empty list and not as
    // an error.
    const QByteArray Text = TmxText({});
    for (const char *Part :
         {"<tmx version=\"1.4\">", "creationtool=\"Korlane Language Editor\"", "segtype=\"sentence\"",
          "o-tmf=\"Korlane\"", "adminlang=\"en-US\"", "srclang=\"en-US\"", "datatype=\"plaintext\""})
        EXPECT_TRUE(Text.contains(Part)) << Part;
    EXPECT_TRUE(ParseTmx(Text).empty());
}

TEST(TmxFileTest, ReadsAnotherToolsFile)
{
    const QByteArray Text = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE tmx SYSTEM "tmx14.dtd">
<tmx version="1.4">
  <header creationtool="OtherTool" creationtoolversion="3" segtype="sentence" o-tmf="other"
          adminlang="EN" srclang="EN" datatype="html"/>
  <body>
    <tu tuid="1" creationdate="20240102T030405Z" changedate="20240203T040506Z">
      <note>Toolbar</note>
      <tuv xml:lang="EN"><seg>Click <bpt i="1">&lt;b&gt;</bpt>here<ept i="1">&lt;/b&gt;</ept> to <hi type="x">save</hi><ph>&lt;br/&gt;</ph>now</seg></tuv>
      <tuv xml:lang="fr-FR"><seg>Cliquez <bpt i="1">&lt;b&gt;</bpt>ici<ept i="1">&lt;/b&gt;</ept></seg></tuv>
      <tuv lang="it"><seg>Clicca qui</seg></tuv>
    </tu>
    <tu srclang="de-DE">
      <tuv xml:lang="de-DE"><seg>Nein</seg></tuv>
      <tuv xml:lang="en-US"><seg>No</seg></tuv>
    </tu>
    <tu>
      <tuv xml:lang="en"><seg>Alone</seg></tuv>
    </tu>
  </body>
</tmx>
)";
    const std::vector<TMemoryEntry> Read = ParseTmx(Text);
    const QDateTime Changed = Utc("2024-02-03T04:05:06Z");
    // Each translation of a unit becomes its own entry with the same native text, note and change
    // date, which wins over the creation date. The content of bpt, ept and ph is dropped and that
    // of hi kept, so "Click ", "here", " to ", "save" and "now" join to "Click here to savenow". A
    // plain lang attribute works like xml:lang. The unit with its own srclang de-DE gives nothing
    // although it has an English text, nor does the one without a translation.
    const std::vector<TMemoryEntry> Expected = {
        {u"Click here to savenow"_s, u"Cliquez ici"_s, u"fr-FR"_s, {}, {}, u"Toolbar"_s, Changed},
        {u"Click here to savenow"_s, u"Clicca qui"_s, u"it"_s, {}, {}, u"Toolbar"_s, Changed},
    };
    EXPECT_EQ(Read, Expected);
}

TEST(TmxFileTest, RefusesWhatIsNoTmxWithItsLine)
{
    const struct
    {
        const char *Name;
        QByteArray Text;
        // Counted from 1. The wrong root stands below a blank line, hence 3; the truncated text is
        // reported where it ends.
        int Line;
    } Cases[] = {
        {"not XML", "Native;Translation\nOpen;Offnen\n", 1},
        {"empty", "", 1},
        {"wrong root", "<?xml version=\"1.0\"?>\n\n<xliff version=\"1.2\"/>\n", 3},
        {"truncated", "<tmx version=\"1.4\">\n<body>\n<tu><tuv xml:lang=\"en\"><seg>Open", 3},
        {"badly nested", "<tmx>\n<body>\n</tmx>\n", 3},
    };
    for (const auto &C : Cases) {
        try {
            ParseTmx(C.Text);
            // Does not end the test, so the remaining cases still run.
            ADD_FAILURE() << C.Name << ": no error";
        } catch (const EKorlaneError &Error) {
            EXPECT_TRUE(Error.Message().contains(u"line %1"_s.arg(C.Line))) << C.Name << ": " << Error.what();
        }
    }
}

TEST(TmxFileTest, WritesWholeOrNotAtAllAndNamesTheFile)
{
    QTemporaryDir Dir;
    const QString Name = Dir.filePath(u"memory.tmx"_s);
    const std::vector<TMemoryEntry> Entries = {
        {u"Open"_s, u"\u00d6ffnen"_s, u"de-DE"_s, u"P"_s, u"G"_s, {}, {}}};
    WriteTmx(Name, Entries);
    EXPECT_EQ(ReadTmx(Name), Entries);
    // The target is the only file left, so a successful write leaves no temporary file beside it.
    EXPECT_EQ(DirEntries(Dir.path()), QStringList{u"memory.tmx"_s});
    EXPECT_THROW(WriteTmx(Dir.filePath(u"missing/memory.tmx"_s), Entries), EFileError);
    // An unclosed root is a parse error. ParseTmx sees only text, so ReadTmx has to supply the
    // file name.
    WriteAllBytes(Dir.filePath(u"bad.tmx"_s), "<tmx>");
    try {
        ReadTmx(Dir.filePath(u"bad.tmx"_s));
        ADD_FAILURE() << "no error";
    } catch (const EFileError &Error) {
        EXPECT_TRUE(Error.Message().contains(u"bad.tmx"_s)) << Error.what();
    }
}

TEST(MemoryEntryTest, KeepsCompleteTranslationsWithTheirGroupAndLanguage)
{
    TLngProjectDB DB;
    DB.SetLangCode(1031);
    // Open and Save are kept. Close has a translation but is not marked complete, and Empty is
    // marked complete but has no translation, so both drop out. The NewValue flag on Save does not
    // matter.
    DB.AddValue(u"Menu"_s, u"Open"_s, u"\u00d6ffnen"_s, u"Verb"_s, 1, 0, true, TLngFlags());
    DB.AddValue(u"Menu"_s, u"Close"_s, u"Schlie\u00dfen"_s, {}, 2, 0, false, TLngFlags());
    DB.AddValue(u"Tips"_s, u"Empty"_s, QString(), {}, 3, 0, true, TLngFlags());
    DB.AddValue(u"Tips"_s, u"Save"_s, u"Speichern"_s, {}, 4, 0, true, TLngFlag::NewValue);
    const QDateTime Date = Utc("2025-03-04T05:06:07Z");
    const std::vector<TMemoryEntry> Expected = {
        {u"Open"_s, u"\u00d6ffnen"_s, u"de-DE"_s, u"Proj"_s, u"Menu"_s, u"Verb"_s, Date},
        {u"Save"_s, u"Speichern"_s, u"de-DE"_s, u"Proj"_s, u"Tips"_s, {}, Date},
    };
    EXPECT_EQ(MemoryEntriesOf(DB, u"Proj"_s, Date), Expected);
    EXPECT_EQ(MemoryLanguageOf(1031), u"de-DE"_s);
    // A code without a known language name keeps its number in the tag.
    EXPECT_EQ(MemoryLanguageOf(12345), u"x-lcid-12345"_s);
}

} // namespace
