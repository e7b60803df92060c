// The translation history through the real window: when the button shows,
// what its popup offers and what choosing an entry does.
#include "EditorTestSupport.h"

#include "operations/TFilterIndexer.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

class History : public TEditorWindowTest
{
protected:
    QToolButton *Button() const { return Child<QToolButton>("HistoryButton"); }
    // Opens the popup with a click, answers Answer and returns its entries.
    QStringList ClickButton(int Answer)
    {
        Prompter.AnswerPopup(Answer);
        QTest::mouseClick(Button(), Qt::LeftButton);
        if (Prompter.Questions().isEmpty())
            return {};
        const auto &Popup = Prompter.Questions().constLast();
        EXPECT_EQ(Popup.Kind, TScriptedPrompter::TQuestion::Popup);
        EXPECT_EQ(Popup.Position, Button()->mapToGlobal(QPoint(0, 0)));
        return Popup.Text.split(QLatin1Char('\n'));
    }
};

TEST_F(History, OffersEachDistinctTranslationOfTheSameTextAndChoosingOneTakesIt)
{
    Open({{.Group = "A", .OValue = "Yes", .TValue = "Yes", .Translated = true},
          {.Group = "A", .OValue = "Yes", .TValue = "Ja"},
          {.Group = "B", .OValue = "Yes", .TValue = "Ja"},
          {.Group = "B", .OValue = "Yes", .TValue = "Jawohl"},
          {.Group = "B", .OValue = "Yes", .TValue = "Yes"},
          {.Group = "B", .OValue = "No", .TValue = "Nein"}});
    Focus({0, 0});
    ASSERT_TRUE(Button()->isVisible());
    QWidget *Panel = Child<QWidget>("EditorPanel");
    EXPECT_EQ(Button()->geometry(), QRect(Panel->width() - 24, 20, 22, 22));

    EXPECT_EQ(ClickButton(1), QStringList({"1: Ja", "2: Jawohl"}));
    EXPECT_EQ(TranslationEdit()->toPlainText(), "Jawohl");
    EXPECT_EQ(Record(0, 0).TValue, "Jawohl");
    EXPECT_TRUE(Record(0, 0).IsTranslated);
    EXPECT_TRUE(Form->Modified());
    // The focused string's own translation is no criterion: the same entries come back.
    EXPECT_EQ(ClickButton(-1), QStringList({"1: Ja", "2: Jawohl"}));
    EXPECT_EQ(Record(0, 0).TValue, "Jawohl");

    // The first string now offers its new translation first; an unmarked
    // string keeps its mark too.
    Focus({1, 0});
    EXPECT_EQ(ClickButton(1), QStringList({"1: Jawohl", "2: Ja"}));
    EXPECT_EQ(Record(1, 0).TValue, "Ja");
    EXPECT_FALSE(Record(1, 0).IsTranslated);

    // A text no other string has, and a group row, hide the button.
    Focus({1, 3});
    EXPECT_FALSE(Button()->isVisible());
    Focus({0, 0});
    EXPECT_TRUE(Button()->isVisible());
    Focus({1, -1});
    EXPECT_FALSE(Button()->isVisible());
}

// In a large project (here: any) the offer of a string loaded right after
// the open waits for the index by native text the filter's indexer makes
// beside the window, then offers what it would have offered at once; the
// window never makes that index itself meanwhile.
TEST_F(History, RightAfterAnOpenTheOfferWaitsForTheIndexMadeBesideTheWindow)
{
    Form->SetHistoryWaitsFrom(0);
    const std::vector<TTestString> Strings = {{.Group = "A", .OValue = "Yes", .TValue = "Ja"},
                                              {.Group = "A", .OValue = "Yes", .TValue = "Jawohl"},
                                              {.Group = "A", .OValue = "No", .TValue = "Nein"}};
    Open(Strings);
    QSignalSpy Finished(&Form->FilterIndexer(), &TFilterIndexer::Finished);
    Focus({0, 0});
    EXPECT_TRUE(Form->HistoryWaiting());
    EXPECT_FALSE(Form->DB().HasNativeTextIndex());
    EXPECT_FALSE(Button()->isVisible());
    ASSERT_TRUE(Finished.wait());
    EXPECT_TRUE(Button()->isVisible()) << "offered as the index came";
    EXPECT_FALSE(Form->HistoryWaiting());
    EXPECT_EQ(ClickButton(-1), QStringList({"1: Jawohl"}));

    // With no string loaded, only the indexer can give the window the index.
    Open(Strings);
    Focus({0, -1});
    EXPECT_FALSE(Form->DB().HasNativeTextIndex());
    ASSERT_TRUE(QTest::qWaitFor([this] { return Form->DB().HasNativeTextIndex(); }, 5000));
    Focus({0, 2});
    EXPECT_FALSE(Button()->isVisible());
    Focus({0, 1});
    EXPECT_TRUE(Button()->isVisible());

    // Below the size where it waits, the offer comes at once.
    Form->SetHistoryWaitsFrom(4);
    Open(Strings);
    Focus({0, 0});
    EXPECT_FALSE(Form->HistoryWaiting());
    EXPECT_TRUE(Button()->isVisible());
}

TEST_F(History, CaptionsShowAmpersandsAndParagraphBreaksAsTheyAre)
{
    Open({{.OValue = "Save && Close", .TValue = "Save && Close"},
          {.OValue = "Save && Close", .TValue = "Sichern & Schlie\u00dfen\rjetzt"},
          {.OValue = "Save && Close", .TValue = "Speichern und schlie\u00dfen, sofort!"}});
    Focus({0, 0});
    ASSERT_TRUE(Button()->isVisible());
    EXPECT_EQ(ClickButton(0), QStringList({"1: Sichern && Schlie\u00dfen\u21b5jetzt",
                                           "2: Speichern und schlie\u00dfen, ..."}));
    // The paragraph break arrives in the editor as its marker and in the record as a CR.
    EXPECT_EQ(TranslationEdit()->toPlainText(), "Sichern & Schlie\u00dfen #PARA jetzt");
    EXPECT_EQ(Record(0, 0).TValue, "Sichern & Schlie\u00dfen\rjetzt");
}

TEST_F(History, TheButtonFollowsThePanelWidthEachTimeItIsShown)
{
    Open({{.OValue = "Yes", .TValue = "Ja"}, {.OValue = "Yes", .TValue = "Jawohl"}, {.OValue = "No"}});
    Form->resize(1000, 730);
    QCoreApplication::processEvents();
    Focus({0, 0});
    EXPECT_EQ(Button()->x(), 1000 - 24);
    Focus({0, 2});
    Form->resize(900, 730);
    QCoreApplication::processEvents();
    Focus({0, 1});
    EXPECT_EQ(Button()->x(), 900 - 24);
}

} // namespace
