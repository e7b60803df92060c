// Spelling in the window, with the tests' own small German dictionary: an
// unknown word underlined as it is typed, its suggestions replacing it as
// one step to undo, the words let pass for the project (beside it) or for
// the language (the translator's own list), the whole project's spelling
// warnings in the tree and F8, and the status bar's word for a language
// without a dictionary.
#include "EditorTestSupport.h"

#include "TEditorPanel.h"
#include "TestFiles.h"
#include "model/StringHash.h"
#include "operations/ProjectSidecar.h"
#include "operations/TSpellChecking.h"
#include "storage/TLngProjectWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace {

class Spelling : public TEditorWindowTest
{
protected:
    void SetUp() override
    {
        TEditorWindowTest::SetUp();
        ASSERT_TRUE(CopyGermanTestDictionary(TempPath(QStringLiteral("dicts"))));
        Configure();
    }
    void Configure()
    {
        Form->SetSpellingFolders({TempPath(QStringLiteral("dicts"))}, TempPath(QStringLiteral("own")));
    }
    // A German project: the language decides the dictionary.
    void OpenGerman(std::initializer_list<std::pair<const char *, const char *>> Strings, qint32 Code = 1031)
    {
        TLngProjectDB DB;
        DB.SetLangCode(Code);
        for (const auto &[Native, Translation] : Strings)
            DB.AddValue(QStringLiteral("Menu"), QString::fromUtf8(Native), QString::fromUtf8(Translation),
                        QString(), StringHash64(QString::fromUtf8(Native)), 0, false, TLngFlags());
        TLngProjectWriter().SaveProjectDB(Project(), DB);
        OpenProject(Project());
        Prompter.ClearQuestions();
    }
    QString Project() const { return TempPath(QStringLiteral("German.LngProject")); }
    // Until the pass has marked String (or the time is up).
    bool WaitForSpelling(int Global, TStringProblems Expected = ProblemSpelling)
    {
        return QTest::qWaitFor([&] { return (Form->Problems().Of(Global) & ProblemSpelling) == Expected; },
                               10000);
    }
    // The ranges of the translation editor drawn with the spelling underline.
    QStringList Underlined() const
    {
        QStringList Words;
        const QTextBlock Block = TranslationEdit()->document()->firstBlock();
        for (const QTextLayout::FormatRange &Range : Block.layout()->formats())
            if (Range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                Words << Block.text().mid(Range.start, Range.length);
        return Words;
    }
    void ContextMenuAt(const QString &Word)
    {
        const int At = int(TranslationEdit()->toPlainText().indexOf(Word)) + 1;
        QTextCursor Cursor = TranslationEdit()->textCursor();
        Cursor.setPosition(At);
        const QPoint Inside = TranslationEdit()->cursorRect(Cursor).center();
        QContextMenuEvent Event(QContextMenuEvent::Mouse, Inside,
                                TranslationEdit()->viewport()->mapToGlobal(Inside));
        QCoreApplication::sendEvent(TranslationEdit()->viewport(), &Event);
    }
};

TEST_F(Spelling, AnUnknownWordIsUnderlinedAsTypedAndASuggestionReplacesItAsOneStep)
{
    OpenGerman({{"Open file", "Datei \u00f6ffnen"}});
    Focus({0, 0});
    TranslationEdit()->setFocus();
    TranslationEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(TranslationEdit(), QStringLiteral(" Fesnter"));
    // Typed before the dictionary was loaded, or after: the word is found.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return Underlined() == QStringList({QStringLiteral("Fesnter")}) && Form->Problems().Of(0) != 0;
        },
        10000))
        << Underlined().join(u',').toStdString();
    EXPECT_EQ(Form->Problems().Of(0), ProblemSpelling);
    QTest::keyClicks(TranslationEdit(), QStringLiteral(" Bild"));
    EXPECT_EQ(Underlined(), QStringList({QStringLiteral("Fesnter")}));

    Prompter.AnswerPopup(0);
    ContextMenuAt(QStringLiteral("Fesnter"));
    ASSERT_EQ(Prompter.Questions().size(), 1);
    const QStringList Entries = Prompter.Questions().constLast().Text.split(u'\n');
    EXPECT_EQ(Entries.value(0), "Fenster");
    EXPECT_TRUE(Entries.contains("Add to Dictionary"));
    EXPECT_TRUE(Entries.contains("Ignore in This Project"));
    EXPECT_EQ(Record(0, 0).TValue, "Datei \u00f6ffnen Fenster Bild");
    EXPECT_TRUE(Underlined().isEmpty());
    EXPECT_EQ(Form->Problems().Of(0), 0);
    TranslationEdit()->undo();
    EXPECT_EQ(Record(0, 0).TValue, "Datei \u00f6ffnen Fesnter Bild");
}

// The pass marks the whole project in the background: the tree's mark, F8.
TEST_F(Spelling, TheWholeProjectsUnknownWordsAreWarningsInTheTreeAndF8)
{
    OpenGerman({{"Open file", "Datei \u00f6ffnen"}, {"Picture", "Bilt"}, {"Window", "Fenster"}});
    ASSERT_TRUE(WaitForSpelling(1));
    EXPECT_EQ(Form->Problems().Of(0), 0);
    EXPECT_EQ(Form->Problems().Of(2), 0);
    EXPECT_EQ(StatusText(3), "Problems: 1");
    EXPECT_TRUE(Index({0, 1}).data(Qt::ToolTipRole).toString().contains("Bilt"));
    Focus({0, 0});
    PressKey(Tree(), Qt::Key_F8, Qt::NoModifier);
    EXPECT_EQ(Focused(), TRow({0, 1}));
}

// A large project's pass reads the texts its background check copied, and
// the edits made before that check was done, when no speller was there yet.
TEST_F(Spelling, ALargeProjectsPassSpellsTheTextsAsTheCheckLeftThem)
{
    Form->SetBackgroundCheckFrom(1);
    OpenGerman({{"Open file", "Datei \u00f6ffnen"}, {"Picture", "Bilt"}, {"Window", ""}, {"Image", "Bilt"}});
    ASSERT_EQ(StatusText(3), "Problems: checking");
    Focus({0, 1});
    TranslationEdit()->setFocus();
    TranslationEdit()->selectAll();
    QTest::keyClicks(TranslationEdit(), QStringLiteral("Bild"));
    Focus({0, 2});
    TranslationEdit()->setFocus();
    QTest::keyClicks(TranslationEdit(), QStringLiteral("Fesnter"));
    Focus({0, 0});
    ASSERT_EQ(Record(0, 1).TValue, "Bild");
    ASSERT_EQ(Record(0, 2).TValue, "Fesnter");
    ASSERT_EQ(StatusText(3), "Problems: checking");

    ASSERT_TRUE(WaitForSpelling(2));
    ASSERT_TRUE(WaitForSpelling(3));
    EXPECT_EQ(Form->Problems().Of(1), 0);
    EXPECT_EQ(Form->Problems().Of(0), 0);
}

// A merge stops the pass over the strings it replaces; one that fails
// leaves the project as it was, and the pass goes on over it.
TEST_F(Spelling, AFailedMergeLetsThePassOverTheProjectGoOn)
{
    OpenGerman({{"Open file", "Datei \u00f6ffnen"}, {"Picture", "Bilt"}});
    WriteAllBytes(TempPath(QStringLiteral("damaged.LngProject")), "<LngProject><Group");
    Prompter.AnswerMessage(TMessageButton::Yes);
    Prompter.AnswerFile(TempPath(QStringLiteral("damaged.LngProject")));
    Prompter.AnswerMessage(TMessageButton::Ok);
    Trigger("MenuMerge");
    ASSERT_EQ(Form->DB().ValueCount(), 2);
    EXPECT_TRUE(WaitForSpelling(1));
}

// Add to Dictionary keeps the word for every project of the language;
// Ignore in This Project keeps it beside this project only. Neither writes
// the project file.
TEST_F(Spelling, WordsLetPassAreKeptForTheLanguageOrBesideTheProject)
{
    OpenGerman({{"Picture", "Bilt"}, {"Brushloom", "Brushlom"}});
    ASSERT_TRUE(WaitForSpelling(0));
    ASSERT_TRUE(WaitForSpelling(1));
    const QByteArray Before = ReadAllBytes(Project());
    Focus({0, 0});
    Prompter.AnswerPopup(-1);
    ContextMenuAt(QStringLiteral("Bilt"));
    const QStringList Entries = Prompter.Questions().constLast().Text.split(u'\n');
    Prompter.AnswerPopup(int(Entries.indexOf("Add to Dictionary")));
    ContextMenuAt(QStringLiteral("Bilt"));
    EXPECT_EQ(Form->Problems().Of(0), 0);
    Focus({0, 1});
    Prompter.AnswerPopup(int(Entries.indexOf("Ignore in This Project")));
    ContextMenuAt(QStringLiteral("Brushlom"));
    EXPECT_EQ(Form->Problems().Of(1), 0);
    EXPECT_EQ(ReadAllBytes(Project()), Before);
    EXPECT_EQ(StatusText(1), QString());
    EXPECT_TRUE(TProjectSidecar::ReadBeside(Project()).IgnoredWords.contains("Brushlom"));

    // A new window on the same folders: both words still pass.
    RecreateForm();
    Configure();
    QSignalSpy Found(&Form->Spelling(), &TSpellChecking::Found);
    OpenProject(Project());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Found.isEmpty() && Found.last().at(1).toBool(); }, 10000));
    EXPECT_EQ(Form->Problems().Of(0), 0);
    EXPECT_EQ(Form->Problems().Of(1), 0);
}

TEST_F(Spelling, ALanguageWithoutADictionaryIsSaidInTheStatusBar)
{
    OpenGerman({{"Open", "\u00d6ffnen"}}, 2055); // German (Switzerland): no de_CH here, but de_DE serves
    EXPECT_EQ(StatusText(5), QString());
    OpenGerman({{"Open", "\u958b\u304f"}}, 1041);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return StatusText(5).startsWith("Spelling is not checked for Japanese");
    })) << StatusText(5).toStdString();
}

} // namespace
