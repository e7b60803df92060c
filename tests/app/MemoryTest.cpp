// The translation memory through the real window: suggestions for the
// focused string and the keys that take them, what a save keeps, the report
// and the offers a merge leaves, pre-translation and its undo, a damaged
// memory file and the TMX round trip through the menus.
#include "EditorTestSupport.h"

#include "TDBViewModel.h"
#include "TSuggestionsPanel.h"
#include "memory/TTranslationMemory.h"
#include "operations/TmxFile.h"

#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Fixture for tests that run the real window against a memory file of their own under the
// temporary folder. The window's answers come asynchronously, so the helpers wait for a state
// instead of reading it once. Tests that need stored entries call FillMemory before they open a
// project.
class Memory : public TEditorWindowTest
{
protected:
    void SetUp() override
    {
        TEditorWindowTest::SetUp();
        // Set before a test opens a project, so that suggestions and saves go to the temporary
        // file.
        Form->SetMemoryFile(MemoryFile());
    }
    QString MemoryFile() const { return TempPath("memory/memory.sqlite"); }
    TSuggestionsPanel *Panel() const { return Form->Suggestions(); }
    // Waits for the suggestions of the focused string.
    bool SuggestionsFor(const QString &Native)
    {
        // Checks Current() as well as the count, because rows of the string focused before may
        // still be showing. The wait runs the event loop, which lets the answer arrive, and gives
        // false after five seconds, so callers assert on it.
        return QTest::qWaitFor([&] { return Panel()->Count() > 0 && Panel()->Current() == Native; }, 5000);
    }
    // Entries put in the memory file before the window opens it.
    void FillMemory(const std::vector<TMemoryEntry> &Entries)
    {
        TTranslationMemory Store;
        // A failed ASSERT leaves this helper alone; the calling test runs on, with nothing added
        // to the memory.
        ASSERT_TRUE(Store.Open(MemoryFile()).Ok);
        Store.Add(Entries);
    }
    // In the language of the projects the tests write.
    static TMemoryEntry Entry(const char *Native, const char *Translation)
    {
        // The fields are given by position and must follow the order in TMemoryEntry. The fixed
        // UTC time makes the entries the same in every run and time zone.
        return {QString::fromUtf8(Native),
                QString::fromUtf8(Translation),
                MemoryLanguageOf(TLngProjectDB().LangCode()),
                u"Older"_s,
                u"Menu"_s,
                {},
                QDateTime(QDate(2025, 3, 1), QTime(12, 0), QTimeZone::utc())};
    }
    QString LastMessage() const
    {
        // Gives an empty text while nothing has been asked, so that a waiting condition can call
        // it before the first box appears; constLast() needs a list that is not empty.
        return Prompter.Questions().isEmpty() ? QString() : Prompter.Questions().constLast().Text;
    }
};

TEST_F(Memory, ANearTranslationOfTheProjectIsSuggestedAndCtrl1TakesItAsOneUndoStep)
{
    // The memory gets no entries here, so the one source for a suggestion is the other string of
    // the same project.
    Open({{.Group = "Export",
           .OValue = "Export finished.",
           .TValue = "Export abgeschlossen.",
           .Translated = true},
          {.Group = "Export", .OValue = "Export has finished.", .TValue = ""}});
    Focus({0, 1});
    ASSERT_TRUE(SuggestionsFor("Export has finished."));
    // A reference into the panel, read before the key press below, since taking the suggestion may
    // change the rows.
    const TSuggestion &Best = Panel()->At(0);
    EXPECT_EQ(Best.Translation, "Export abgeschlossen.");
    EXPECT_EQ(Best.Source, TSuggestionSource::Project);
    // The two texts differ by the word "has", so the match must be good but short of exact. The
    // bounds leave the exact score open.
    EXPECT_GE(Best.Score.Percent, 60);
    EXPECT_LT(Best.Score.Percent, 100);
    // The word only this string has is named for those who cannot see the marks.
    EXPECT_TRUE(Panel()->RowText(0).contains(u"Only in this string: has"_s))
        << Panel()->RowText(0).toStdString();

    PressKey(TranslationEdit(), Qt::Key_1);
    EXPECT_EQ(TranslationEdit()->toPlainText(), "Export abgeschlossen.");
    // The record is checked besides the editor, to see that the text reached the project and not
    // just the widget.
    EXPECT_EQ(Record(0, 1).TValue, "Export abgeschlossen.");
    // A taken suggestion is not yet a complete translation; marking it stays with the translator.
    EXPECT_FALSE(Record(0, 1).IsTranslated);
    EXPECT_TRUE(Form->Modified());
    // A single undo must go from the whole suggestion back to the empty text. Were it inserted in
    // several steps, part of it would remain.
    PressKey(TranslationEdit(), Qt::Key_Z);
    EXPECT_EQ(Record(0, 1).TValue, "");
}

TEST_F(Memory, ATakenSuggestionIsAStepOfEditUndoThatGoesBackToItsString)
{
    // Unlike in the test before, the first string is not marked complete, and its translation is
    // still expected as a suggestion.
    Open({{.Group = "Export", .OValue = "Export finished.", .TValue = "Export abgeschlossen."},
          {.Group = "Export", .OValue = "Export has finished.", .TValue = ""}});
    Focus({0, 1});
    ASSERT_TRUE(SuggestionsFor("Export has finished."));
    PressKey(TranslationEdit(), Qt::Key_1);
    ASSERT_EQ(Record(0, 1).TValue, "Export abgeschlossen.");
    EXPECT_EQ(Action("MenuUndo")->text(), "Undo Suggestion");
    // Moves away first, so that the undo has to change a string that is not focused and then bring
    // the focus back to it.
    Focus({0, 0});
    Trigger("MenuUndo");
    EXPECT_EQ(Record(0, 1).TValue, "");
    EXPECT_EQ(Focused(), (TRow{0, 1}));
}

TEST_F(Memory, AClickOnARowTakesItAndAKeyBeyondTheSuggestionsDoesNothing)
{
    Open({{.Group = "A", .OValue = "Open file", .TValue = "Datei \u00f6ffnen", .Translated = true},
          {.Group = "A", .OValue = "Open files", .TValue = ""}});
    Focus({0, 1});
    ASSERT_TRUE(SuggestionsFor("Open files"));
    // The project has one other string to suggest from, so there is no fifth suggestion. The key
    // must neither take the first one nor type into the editor.
    PressKey(TranslationEdit(), Qt::Key_5);
    EXPECT_EQ(Record(0, 1).TValue, "");
    // Row names count from 1, while Panel()->At() counts from 0: this is the row of At(0).
    QLabel *Row = Child<QLabel>("SuggestionRow1");
    ASSERT_NE(Row, nullptr);
    // A label drawn with marks needs a plain name for screen readers.
    EXPECT_FALSE(Row->accessibleName().isEmpty());
    QTest::mouseClick(Row, Qt::LeftButton);
    EXPECT_EQ(Record(0, 1).TValue, "Datei \u00f6ffnen");
}

TEST_F(Memory, TheAnswerForAStringLeftBehindIsDropped)
{
    Open({{.Group = "A", .OValue = "Save file", .TValue = "Datei speichern", .Translated = true},
          {.Group = "A", .OValue = "Save files", .TValue = ""},
          {.Group = "A", .OValue = "Zzzz qqqq", .TValue = ""}});
    // Moved on before the answer came: to another string, or to the group
    // row, which asks for nothing.
    for (const TRow Next : {TRow{0, 2}, TRow{0, -1}}) {
        // No waiting between the two focus changes, so the request for "Save files" is still open
        // when the focus moves on.
        Focus({0, 1});
        Focus(Next);
        // That nothing arrives cannot be waited for as a condition, so a fixed time is given in
        // which a late answer would show up. "Zzzz qqqq" resembles no other string and has no
        // suggestions of its own.
        QTest::qWait(300);
        EXPECT_EQ(Panel()->Count(), 0) << Next.Row;
    }
    // The other half of the rule: suggestions already on show must go when the focus moves to a
    // string without any.
    Focus({0, 1});
    ASSERT_TRUE(SuggestionsFor("Save files"));
    Focus({0, 2});
    EXPECT_TRUE(QTest::qWaitFor([&] { return Panel()->Count() == 0; }, 5000));
}

TEST_F(Memory, SavingKeepsTheCompleteStringsAndAnotherProjectIsOfferedThem)
{
    Open({{.Group = "A", .OValue = "Print page", .TValue = "Seite drucken", .Translated = true},
          {.Group = "A", .OValue = "Draft", .TValue = "Entwurf"}});
    Trigger("MenuSave");
    // A second store on the same file, so the test reads what was really written and not what the
    // window holds in memory.
    TTranslationMemory Store;
    ASSERT_TRUE(Store.Open(MemoryFile()).Ok);
    // The entries may be written after the save command returns, hence the wait. The count is 1
    // and not 2 because "Draft" has a translation but is not marked complete.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Store.Count() == 1; }, 5000));
    const std::vector<TMemoryEntry> Kept = Store.Entries();
    EXPECT_EQ(Kept[0].Native, "Print page");
    EXPECT_EQ(Kept[0].Translation, "Seite drucken");

    // The new project has no translation at all, so the suggestion can come from nowhere but the
    // memory filled by the save.
    Open({{.Group = "B", .OValue = "Print pages", .TValue = ""}});
    Focus({0, 0});
    ASSERT_TRUE(SuggestionsFor("Print pages"));
    EXPECT_EQ(Panel()->At(0).Translation, "Seite drucken");
    EXPECT_EQ(Panel()->At(0).Source, TSuggestionSource::Memory);
}

TEST_F(Memory, MergeReportsKeptNewChangedAndDroppedAndOffersTheOldTranslation)
{
    // Together with the newer project this gives one string of each kind: "Open" is the same in
    // both and is kept, owner 2 has a new wording and is changed, owner 3 is missing there and is
    // dropped, and owner 4 exists only there and is new.
    Open({{.Group = "Menu", .OValue = "Open", .TValue = "\u00d6ffnen", .OwnerCRC = 1, .Translated = true},
          {.Group = "Export",
           .OValue = "Export finished.",
           .TValue = "Export abgeschlossen.",
           .OwnerCRC = 2,
           .Translated = true},
          {.Group = "Menu",
           .OValue = "Obsolete command",
           .TValue = "Veralteter Befehl",
           .OwnerCRC = 3,
           .Translated = true}});
    WriteProject(TempPath("newer.LngProject"),
                 {{.Group = "Menu", .OValue = "Open", .OwnerCRC = 1},
                  {.Group = "Export", .OValue = "Export finished!", .OwnerCRC = 2},
                  {.Group = "Menu", .OValue = "Brand new", .OwnerCRC = 4}});
    // Cleared so that the questions can be counted from the merge on. The answers are queued in
    // the order of the prompts, before the command that asks for them.
    Prompter.ClearQuestions();
    Prompter.AnswerMessage(TMessageButton::Yes);
    Prompter.AnswerFile(TempPath("newer.LngProject"));
    Prompter.AnswerMessage(TMessageButton::Ok);
    Trigger("MenuMerge");
    ASSERT_EQ(Prompter.Questions().size(), 3);
    // The third prompt is the report, after the question answered with Yes and the file dialog.
    const QString Report = Prompter.Questions().at(2).Text;
    EXPECT_TRUE(Report.startsWith(u"Merged: 1 kept, 1 new, 1 changed, 1 dropped."_s)) << Report.toStdString();
    EXPECT_TRUE(Report.contains(u"\"Export finished!\" was \"Export finished.\""_s)) << Report.toStdString();
    EXPECT_TRUE(Report.contains(u"Obsolete command = Veralteter Befehl"_s)) << Report.toStdString();

    // The Changed filter shows the reworded string alone.
    QTest::mouseClick(Child<QToolButton>("FilterChangedButton"), Qt::LeftButton);
    // The root's rows are groups: with the filter on, Menu drops out and Export remains. That is
    // why {0, 0} below is the reworded string.
    EXPECT_EQ(Form->DBViewModel()->rowCount(), 1);
    Focus({0, 0});
    ASSERT_TRUE(SuggestionsFor("Export finished!"));
    // The offer comes from the merge itself and carries the old wording as its native text, so the
    // translator can see what changed.
    EXPECT_EQ(Panel()->At(0).Source, TSuggestionSource::Merge);
    EXPECT_EQ(Panel()->At(0).Native, "Export finished.");
    PressKey(TranslationEdit(), Qt::Key_1);
    EXPECT_EQ(TranslationEdit()->toPlainText(), "Export abgeschlossen.");

    // The dropped translation went into the memory, and the one the merge carried.
    TTranslationMemory Store;
    ASSERT_TRUE(Store.Open(MemoryFile()).Ok);
    // Reads the entries anew at each call, since the writing may still be going on while the test
    // waits.
    const auto Holds = [&Store](const QString &Native, const QString &Translation) {
        for (const TMemoryEntry &Kept : Store.Entries())
            if (Kept.Native == Native && Kept.Translation == Translation)
                return true;
        return false;
    };
    // No save has been triggered; the merge alone has to bring these entries into the memory.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Holds(u"Obsolete command"_s, u"Veralteter Befehl"_s); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Holds(u"Open"_s, u"\u00d6ffnen"_s); }, 5000));
}

TEST_F(Memory, PretranslateFillsExactMatchesForReviewAndUndoTakesThemBack)
{
    FillMemory({Entry("Cancel", "Abbrechen"), Entry("Help", "Hilfe")});
    // One string for each case: empty, translation equal to the native text and so still open, no
    // match anywhere, and already complete.
    Open({{.Group = "A", .OValue = "Cancel", .TValue = ""},
          {.Group = "A", .OValue = "Help", .TValue = "Help"},
          {.Group = "A", .OValue = "Close", .TValue = ""},
          {.Group = "A", .OValue = "Help", .TValue = "Eigene Hilfe", .OwnerCRC = 7, .Translated = true}});
    Trigger("MenuPretranslate");
    // Waits for the first string only and reads the others straight after, so the fills must all
    // land in one go.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Record(0, 0).TValue == "Abbrechen"; }, 5000));
    // The project's own translation of the text comes before the memory's.
    EXPECT_EQ(Record(0, 1).TValue, "Eigene Hilfe");
    // Neither the project nor the memory knows "Close", so it stays empty instead of getting a
    // near match.
    EXPECT_EQ(Record(0, 2).TValue, "");
    EXPECT_EQ(Record(0, 3).TValue, "Eigene Hilfe");
    // Filled strings are left open and flagged, so that the translator finds them for review.
    for (int Row : {0, 1}) {
        EXPECT_FALSE(Record(0, Row).IsTranslated) << Row;
        EXPECT_TRUE(Record(0, Row).Flags.Has(TLngFlag::NewValue)) << Row;
    }
    // The two are "Cancel" and the first "Help"; "Close" and the complete string are not counted.
    EXPECT_TRUE(StatusText(5).startsWith(u"Pre-translated 2 strings"_s)) << StatusText(5).toStdString();
    EXPECT_TRUE(Form->Modified());

    // A string the translator changed since stays as they left it.
    Focus({0, 1});
    // Selected first so that the typing replaces "Eigene Hilfe" and does not add to it.
    TranslationEdit()->selectAll();
    QTest::keyClicks(TranslationEdit(), "Hilfe!");
    EXPECT_EQ(Record(0, 1).TValue, "Hilfe!");
    ASSERT_TRUE(Action("MenuUndo")->isEnabled());
    // Typing in the editor puts no step of its own on this menu item, which still names the
    // pre-translation.
    EXPECT_EQ(Action("MenuUndo")->text(), "Undo Pre-translate");
    // The undo compares before it restores: "Cancel" still holds what was filled in and is
    // emptied, while "Hilfe!" differs from the fill and stays.
    Trigger("MenuUndo");
    EXPECT_EQ(Record(0, 0).TValue, "");
    EXPECT_FALSE(Record(0, 0).Flags.Has(TLngFlag::NewValue));
    EXPECT_EQ(Record(0, 1).TValue, "Hilfe!");
    // All the fills were a single step, so nothing is left to undo even though one string was
    // passed over.
    EXPECT_FALSE(Action("MenuUndo")->isEnabled());
}

TEST_F(Memory, ADamagedMemoryFileIsSetAsideAndSaidAndSuggestionsGoOn)
{
    // The folder has to be made by hand, because QFile does not create missing folders.
    QDir().mkpath(TempPath("memory"));
    QFile Damaged(MemoryFile());
    ASSERT_TRUE(Damaged.open(QIODevice::WriteOnly));
    // A run of one letter cannot pass for a database header, so opening the memory has to fail.
    Damaged.write(QByteArray(4096, 'x'));
    Damaged.close();
    // The file dialog of Open, then the box that says what became of the memory.
    WriteProject(TempPath("project.LngProject"),
                 {{.Group = "A", .OValue = "Open file", .TValue = "Datei \u00f6ffnen", .Translated = true},
                  {.Group = "A", .OValue = "Open files", .TValue = ""}});
    Prompter.AnswerFile(TempPath("project.LngProject"));
    Prompter.AnswerMessage(TMessageButton::Ok);
    Trigger("MenuOpen");
    ASSERT_TRUE(QTest::qWaitFor([&] { return LastMessage().contains(u"unreadable"_s); }, 5000))
        << LastMessage().toStdString();
    EXPECT_EQ(Prompter.Questions().constLast().Kind, TScriptedPrompter::TQuestion::Message);
    // The damaged file is renamed and not deleted, and exactly one such copy may exist.
    EXPECT_EQ(QDir(TempPath("memory")).entryList({"memory.sqlite.unreadable-*"}, QDir::Files).size(), 1);
    Focus({0, 1});
    // The damaged file gave no entries, so this suggestion comes from the project's own strings.
    ASSERT_TRUE(SuggestionsFor("Open files"));
}

TEST_F(Memory, TmxExportThenImportThroughTheMenusKeepsTheEntries)
{
    // The second entry has a bare carriage return inside. XML readers turn that into a line feed
    // unless it is written escaped, so it shows whether line breaks survive the file.
    FillMemory({Entry("Cancel", "Abbrechen"), Entry("Line one\rLine two", "Zeile eins\rZeile zwei")});
    Open({{.Group = "A", .OValue = "Cancel", .TValue = ""}});
    Prompter.ClearQuestions();
    Prompter.AnswerFile(TempPath("out.tmx"));
    Prompter.AnswerMessage(TMessageButton::Ok);
    Trigger("MenuExportTmx");
    ASSERT_TRUE(QTest::qWaitFor([&] { return LastMessage().contains(u"exported"_s); }, 5000));
    // The message shows the path with the platform's own separators, so the expected text is
    // converted in the same way.
    EXPECT_EQ(LastMessage(),
              u"2 translations exported to \"%1\"."_s.arg(QDir::toNativeSeparators(TempPath("out.tmx"))));
    // Read directly from the file, so that a fault in the export is not hidden by a matching one
    // in the import.
    const std::vector<TMemoryEntry> Written = ReadTmx(TempPath("out.tmx"));
    ASSERT_EQ(Written.size(), 2u);
    EXPECT_EQ(Written[1].Native, "Line one\rLine two");

    // Into a fresh memory of another window.
    Form->SetMemoryFile(TempPath("other/memory.sqlite"));
    RecreateForm();
    // The recreated window is a new object and has to be given the path again, before the project
    // is opened.
    Form->SetMemoryFile(TempPath("other/memory.sqlite"));
    Open({{.Group = "A", .OValue = "Cancel", .TValue = ""}});
    Prompter.ClearQuestions();
    Prompter.AnswerFile(TempPath("out.tmx"));
    Prompter.AnswerMessage(TMessageButton::Ok);
    Trigger("MenuImportTmx");
    ASSERT_TRUE(QTest::qWaitFor([&] { return LastMessage().contains(u"imported"_s); }, 5000));
    // Both count as new because this memory starts empty; the first one already held them.
    EXPECT_EQ(LastMessage(), "2 translations imported into the memory, 2 of them new.");
    TTranslationMemory Store;
    ASSERT_TRUE(Store.Open(TempPath("other/memory.sqlite")).Ok);
    std::vector<TMemoryEntry> Imported = Store.Entries();
    // Compares the whole lists, order included, and not just the texts.
    EXPECT_EQ(Imported, Written);
}

TEST_F(Memory, ImportIntoMemoryTakesTheCompleteStringsOfSeveralProjectsWithoutOneOpen)
{
    // "No" is translated but not marked complete, so two of the three strings in these files are
    // imported.
    WriteProject(TempPath("one.LngProject"),
                 {{.Group = "A", .OValue = "Yes", .TValue = "Ja", .Translated = true},
                  {.Group = "A", .OValue = "No", .TValue = "Nein"}});
    WriteProject(TempPath("two.LngProject"),
                 {{.Group = "B", .OValue = "Maybe", .TValue = "Vielleicht", .Translated = true}});
    // No project is needed.
    Prompter.ClearQuestions();
    // Several chosen files are handed to the scripted prompter as one answer, separated by line
    // feeds.
    Prompter.AnswerFile(TempPath("one.LngProject") + '\n' + TempPath("two.LngProject"));
    Prompter.AnswerMessage(TMessageButton::Ok);
    Trigger("MenuImportMemory");
    ASSERT_TRUE(QTest::qWaitFor([&] { return LastMessage().contains(u"imported"_s); }, 5000));
    EXPECT_EQ(LastMessage(), "2 translations imported into the memory, 2 of them new.");
    // The first prompt must be a dialog that allows several files; with a single choice the second
    // project could not be picked.
    EXPECT_EQ(Prompter.Questions().at(0).Dialog.Mode, TFileDialog::OpenMany);
}

} // namespace

// What the suggestion's native text has that the focused one lacks is struck
// through, what only the focused one has underlined; text is never markup.
TEST(SuggestionsPanel, MarksTheDifferenceInWords)
{
    // The results are compared character by character, so a change of colour in the panel must be
    // repeated here.
    const QString Removed = u"<s style=\"color:#b00000\">"_s;
    const QString Inserted = u"<u style=\"color:#006000\">"_s;
    struct TCase
    {
        const char *Native;
        const char *Current;
        QString Expected;
    };
    // The cases show that a changed word is marked whole, "Layer" against "Layers", with a thin
    // space between the two; that an added word takes its following space into the mark; that
    // equal texts are escaped but unmarked; and that a carriage return is shown as #PARA.
    const TCase Cases[] = {
        {"Delete Layer", "Delete Layers",
         u"Delete "_s + Removed + u"Layer</s>\u2009"_s + Inserted + u"Layers</u>"_s},
        {"Export finished.", "Export has finished.", u"Export "_s + Inserted + u"has </u>finished."_s},
        {"Use <b> & more", "Use <b> & more", u"Use &lt;b&gt; &amp; more"_s},
        {"One\rTwo", "One\rTwo", u"One #PARA Two"_s},
    };
    for (const TCase &Case : Cases)
        EXPECT_EQ(TSuggestionsPanel::DifferenceHtml(QString::fromUtf8(Case.Native),
                                                    QString::fromUtf8(Case.Current)),
                  Case.Expected)
            << Case.Native;
}
