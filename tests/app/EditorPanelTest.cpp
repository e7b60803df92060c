// The editor panel on its own: when its controls are enabled, what showing a
// string puts into them, and which signal a real click or keystroke sends.
#include "TEditorPanel.h"
#include "TRichEdit.h"
#include "TScriptedPrompter.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the editor panel without the main window: the tests feed it the fixture's Item and read the
// result from its child widgets, found by object name, while signal spies count what it reports.
// SetUp shows the panel before a project is announced, so a test that needs live controls calls
// ShowItem first, which opens the project and then shows the string. The main distinction tested
// is between filling by the program, which must stay silent, and input by the user, which must
// send a signal.
class EditorPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Panel.resize(842, TEditorPanel::PanelHeight);
        Panel.show();
        Item.OValue = u"Open\rfile"_s;
        Item.TValue = u"Öffnen"_s;
        Item.IsTranslated = true;
    }
    template <typename T = QWidget> T *Child(const char *Name) const
    {
        T *Found = Panel.findChild<T *>(QLatin1String(Name));
        // A wrong name is reported here but null is still returned, so the message is what
        // identifies the missing control.
        EXPECT_NE(Found, nullptr) << Name;
        return Found;
    }
    TRichEdit *Translation() const { return Child<TRichEdit>("TranslationEdit"); }
    QCheckBox *Completion() const { return Child<QCheckBox>("IsTranslatedCheckbox"); }
    void ShowItem()
    {
        Panel.SetProjectOpen(true);
        Panel.ShowString(&Item);
    }

    TEditorPanel Panel;
    TLngItem Item;
};

TEST_F(EditorPanel, OneRuleEnablesTheControlsForEachState)
{
    struct TCase
    {
        const char *State;
        bool ProjectOpen;
        bool StringShown;
        bool Navigation;
        bool Editing;
    };
    // Navigation needs only an open project, while editing needs a project and a string together.
    // The last case proves the second half: a string alone enables nothing.
    const TCase Cases[] = {{"no project", false, false, false, false},
                           {"project, group row", true, false, true, false},
                           {"project, string", true, true, true, true},
                           {"project closed over a string", false, true, false, false}};
    for (const TCase &Case : Cases) {
        // Either order of the two calls ends in the same state.
        for (const bool OpenFirst : {true, false}) {
            // One panel runs through all cases, so each call also acts on the state left by the
            // case before it.
            if (OpenFirst)
                Panel.SetProjectOpen(Case.ProjectOpen);
            Panel.ShowString(Case.StringShown ? &Item : nullptr);
            if (!OpenFirst)
                Panel.SetProjectOpen(Case.ProjectOpen);
            for (const char *Name : {"PreviousStringButton", "NextStringButton", "ContinueButton"})
                EXPECT_EQ(Child(Name)->isEnabled(), Case.Navigation) << Case.State << ' ' << Name;
            for (const char *Name :
                 {"DefaultEdit", "TranslationEdit", "IsTranslatedCheckbox", "DeleteTranslationButton"})
                EXPECT_EQ(Child(Name)->isEnabled(), Case.Editing) << Case.State << ' ' << Name;
        }
    }
}

TEST_F(EditorPanel, ShowingAStringFillsBothEditorsAndShowingNothingClearsThem)
{
    // The spies are set up before the first filling, so that signals sent by it would be counted.
    QSignalSpy Edited(&Panel, &TEditorPanel::TranslationEdited);
    QSignalSpy Clicked(&Panel, &TEditorPanel::CompletionClicked);
    ShowItem();
    EXPECT_EQ(Child<TRichEdit>("DefaultEdit")->PlainText(), u"Open #PARA file"_s);
    EXPECT_EQ(Translation()->PlainText(), u"Öffnen"_s);
    EXPECT_EQ(Panel.Translation(), u"Öffnen"_s);
    EXPECT_TRUE(Completion()->isChecked());
    EXPECT_TRUE(Panel.StringShown());

    Panel.ShowString(nullptr);
    EXPECT_TRUE(Child<TRichEdit>("DefaultEdit")->PlainText().isEmpty());
    EXPECT_TRUE(Translation()->PlainText().isEmpty());
    EXPECT_FALSE(Completion()->isChecked());
    EXPECT_FALSE(Panel.StringShown());
    // Changes the box with no string shown and must stay as silent as the filling.
    Panel.ShowCompletion(true);
    EXPECT_TRUE(Completion()->isChecked());
    // The panel's own filling is neither an edit nor a click.
    EXPECT_EQ(Edited.count(), 0);
    EXPECT_EQ(Clicked.count(), 0);
}

TEST_F(EditorPanel, TypingAndReplacingAreEditsInTheStoredForm)
{
    ShowItem();
    // Created after ShowItem, so the count starts at the first keystroke.
    QSignalSpy Edited(&Panel, &TEditorPanel::TranslationEdited);
    Translation()->setFocus();
    // Puts the cursor behind "Öffnen"; the typed character would otherwise land wherever the
    // cursor happened to be.
    Translation()->moveCursor(QTextCursor::End);
    QTest::keyClicks(Translation(), u"!"_s);
    EXPECT_EQ(Edited.count(), 1);
    EXPECT_EQ(Panel.Translation(), u"Öffnen!"_s);

    Panel.ReplaceTranslation(u"Datei\röffnen"_s);
    EXPECT_EQ(Translation()->PlainText(), u"Datei #PARA öffnen"_s);
    EXPECT_EQ(Panel.Translation(), u"Datei\röffnen"_s);
    // A Windows line end comes out as a single stored break, not as two.
    Panel.PasteTranslation(u"A\r\nB"_s);
    EXPECT_EQ(Panel.Translation(), u"A\rB"_s);
    // One keystroke, one replacement and one paste: replacing the whole text still counts as a
    // single edit.
    EXPECT_EQ(Edited.count(), 3);
}

TEST_F(EditorPanel, ClicksSendTheirSignals)
{
    ShowItem();
    const std::pair<const char *, void (TEditorPanel::*)()> Buttons[] = {
        {"DeleteTranslationButton", &TEditorPanel::RevertClicked},
        {"PreviousStringButton", &TEditorPanel::PreviousClicked},
        {"NextStringButton", &TEditorPanel::NextClicked},
        {"ContinueButton", &TEditorPanel::ContinueClicked}};
    for (const auto &[Name, Signal] : Buttons) {
        QSignalSpy Spy(&Panel, Signal);
        QTest::mouseClick(Child(Name), Qt::LeftButton);
        EXPECT_EQ(Spy.count(), 1) << Name;
    }
    QSignalSpy Clicked(&Panel, &TEditorPanel::CompletionClicked);
    // Clicked near the left edge, where the box itself is, since the middle of a wide check box
    // may be empty space. Item starts out translated, so this click reports false and the
    // following ClickCompletion reports true.
    QTest::mouseClick(Completion(), Qt::LeftButton, {}, QPoint(5, Completion()->height() / 2));
    Panel.ClickCompletion();
    ASSERT_EQ(Clicked.count(), 2);
    EXPECT_FALSE(Clicked.at(0).at(0).toBool());
    EXPECT_TRUE(Clicked.at(1).at(0).toBool());
    // A disabled box takes no click from the menu either.
    Panel.ShowString(nullptr);
    Panel.ClickCompletion();
    EXPECT_EQ(Clicked.count(), 2);
}

TEST_F(EditorPanel, TheHistoryShowsItsEntriesAndTellsTheOneChosen)
{
    ShowItem();
    auto *Button = Child<QAbstractButton>("HistoryButton");
    EXPECT_FALSE(Panel.HistoryShown());
    // Each entry pairs its text with a number, and that number is what the panel sends when the
    // entry is chosen.
    Panel.ShowHistory({{u"1: Ja & nein"_s, 7}, {u"2: Zeile\reins"_s, 3}});
    ASSERT_TRUE(Panel.HistoryShown());
    // QRect::right() is the last column inside the rectangle, so width - 3 leaves two free pixels
    // at the edge.
    EXPECT_EQ(Button->geometry().right(), Panel.width() - 3);

    QSignalSpy Clicked(&Panel, &TEditorPanel::HistoryClicked);
    QTest::mouseClick(Button, Qt::LeftButton);
    EXPECT_EQ(Clicked.count(), 1);
    TScriptedPrompter Prompter;
    QSignalSpy Chosen(&Panel, &TEditorPanel::HistoryChosen);
    // Popup answers count from 0, so 1 picks the second entry and its number 3 is sent. An answer
    // of -1 chooses nothing, which is why only one signal arrives from two popups.
    Prompter.AnswerPopup(1);
    Panel.ChooseFromHistory(Prompter);
    Prompter.AnswerPopup(-1);
    Panel.ChooseFromHistory(Prompter);
    ASSERT_EQ(Chosen.count(), 1);
    EXPECT_EQ(Chosen.at(0).at(0).toInt(), 3);
    // A menu takes a single "&" as a shortcut mark, so it is doubled to appear as text. The break
    // becomes a visible sign to keep the entry on one line.
    EXPECT_EQ(Prompter.Questions().at(0).Text, u"1: Ja && nein\n2: Zeile\u21B5eins"_s);

    Panel.ShowHistory({});
    EXPECT_FALSE(Panel.HistoryShown());
}

} // namespace
