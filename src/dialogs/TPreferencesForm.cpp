/*
 * Shows a column of check boxes, each tied to a pointer member that leads to the bool it stands
 * for. LoadPreferences carries the bools into the boxes whenever the dialog is shown, and a
 * toggled box writes straight back. OK and Cancel therefore neither save nor restore anything
 * here; they differ only in the dialog's result. The pointers have to be set before the dialog is
 * shown, or the boxes do not start from the stored values.
 */
#include "TPreferencesForm.h"

#include "DialogParts.h"
#include "THeaderBar.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

TPreferencesForm::TPreferencesForm(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("PreferencesForm"));
    setWindowTitle(QStringLiteral("Preferences"));
    auto *Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 8);

    OKBtn = NewDialogButton(this, "OKBtn", "&Ok", true);
    OKBtn->setAccessibleDescription(QStringLiteral("Closes the dialog and shows the string list afresh"));
    CancelBtn = NewDialogButton(this, "CancelBtn", "&Cancel", false);
    CancelBtn->setAccessibleDescription(
        QStringLiteral("Closes the dialog; a box once clicked stays changed"));
    Layout->addWidget(NewSectionBar(this, "GeneralPanel", "General Settings"));
    auto *Boxes = new QVBoxLayout;
    Boxes->setContentsMargins(12, 6, 12, 6);
    // NewBox gets the member that holds the pointer, not the pointer's present value, so the
    // pointers may still be unset while the constructor runs.
    WelcomeDialogBox =
        NewBox("WelcomeDialogBox", "Show Welcome Dialog", "Shows the welcome notes when the editor starts",
               &TPreferencesForm::WelcomeDialogPtr);
    SyntaxHighlightBox =
        NewBox("SyntaxHighlightBox", "Highlight Keywords in Editor", "Shows keywords in the editors in bold",
               &TPreferencesForm::SyntaxHighlightPtr);
    HighlightStringsBox = NewBox("HighlightStringsBox", "Highlight Special Strings",
                                 "Colours the rows of new, Pro version and do-not-translate strings",
                                 &TPreferencesForm::HighlightStringsPtr);
    CheckSpellingBox = NewBox("CheckSpellingBox", "Check Spelling of Translations",
                              "Underlines unknown words and warns of them in the project's language",
                              &TPreferencesForm::CheckSpellingPtr);
    ContinueToUnfinishedBox =
        NewBox("ContinueToUnfinishedBox", "Continue Translation goes to the next unfinished string",
               "Continue Translation skips complete strings and those not to be translated",
               &TPreferencesForm::ContinueToUnfinishedPtr);
    for (QCheckBox *Box : {WelcomeDialogBox, SyntaxHighlightBox, HighlightStringsBox, CheckSpellingBox,
                           ContinueToUnfinishedBox})
        Boxes->addWidget(Box);
    Layout->addLayout(Boxes);

    Layout->addLayout(ButtonRow({OKBtn, CancelBtn}));

    // The chain starts at OK, which has the focus first, and then follows the boxes from top to
    // bottom. A new box needs a link here, a place in the loop above and an entry in
    // LoadPreferences.
    QWidget::setTabOrder(OKBtn, CancelBtn);
    QWidget::setTabOrder(CancelBtn, WelcomeDialogBox);
    QWidget::setTabOrder(WelcomeDialogBox, SyntaxHighlightBox);
    QWidget::setTabOrder(SyntaxHighlightBox, HighlightStringsBox);
    QWidget::setTabOrder(HighlightStringsBox, CheckSpellingBox);
    QWidget::setTabOrder(CheckSpellingBox, ContinueToUnfinishedBox);

    FinishDialog(this, Layout, 300, OKBtn);
}

// Each box writes through at once, whatever closes the dialog later.
QCheckBox *TPreferencesForm::NewBox(const char *Name, const char *Caption, const char *Description,
                                    bool *TPreferencesForm::*Preference)
{
    auto *Box = new QCheckBox(QString::fromLatin1(Caption), this);
    Box->setObjectName(QLatin1String(Name));
    Box->setAccessibleDescription(QString::fromLatin1(Description));
    connect(Box, &QCheckBox::toggled, this, [this, Preference](bool Checked) {
        // The pointer is read at the time of the click. While it is null, the box can be ticked
        // but nothing is stored.
        if (this->*Preference != nullptr)
            *(this->*Preference) = Checked;
    });
    return Box;
}

void TPreferencesForm::showEvent(QShowEvent *Event)
{
    // Done at each showing, so a dialog that is kept and shown again picks up values changed in
    // the meantime.
    LoadPreferences();
    QDialog::showEvent(Event);
}

void TPreferencesForm::LoadPreferences()
{
    // Pairs each box with the pointer's value as it is now.
    const std::pair<QCheckBox *, bool *> Boxes[] = {{WelcomeDialogBox, WelcomeDialogPtr},
                                                    {SyntaxHighlightBox, SyntaxHighlightPtr},
                                                    {HighlightStringsBox, HighlightStringsPtr},
                                                    {CheckSpellingBox, CheckSpellingPtr},
                                                    {ContinueToUnfinishedBox, ContinueToUnfinishedPtr}};
    // A null pointer leaves its box as it was. Where setChecked changes a box, toggled fires and
    // stores the same value again: a true preference ticks an empty box, and the handler writes
    // true back.
    for (const auto &[Box, Preference] : Boxes)
        if (Preference != nullptr)
            Box->setChecked(*Preference);
}
