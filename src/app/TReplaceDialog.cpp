// Every control is reached by its mnemonic or Tab; Escape and "Close" hide
// the dialog, which keeps its texts and options for the next opening.
#include "TReplaceDialog.h"

#include "Counted.h"

#include "model/ParaMarkers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The controls are created without a parent; the layout made in Arrange gives them to the dialog,
// which then deletes them. Signals that lead to OptionsChanged must not fire before every control
// it reads exists.
TReplaceDialog::TReplaceDialog(QWidget *Parent)
    : QDialog(Parent), FFindEdit(new QLineEdit), FReplaceEdit(new QLineEdit), FFieldBox(new QComboBox),
      FOutcomeLabel(new QLabel)
{
    setObjectName(u"ReplaceDialog"_s);
    setWindowTitle(u"Replace"_s);
    setModal(false);
    FFindEdit->setObjectName(u"ReplaceFindText"_s);
    FFindEdit->setAccessibleName(u"Find what"_s);
    FReplaceEdit->setObjectName(u"ReplaceText"_s);
    FReplaceEdit->setAccessibleName(u"Replace with"_s);
    FReplaceEdit->setAccessibleDescription(u"The new text; \\1 stands for the first group a regular "
                                           u"expression captured, \\0 for the whole match"_s);
    FFieldBox->setObjectName(u"ReplaceField"_s);
    FFieldBox->setAccessibleName(u"Search in"_s);
    // Options casts the index of this list to TSearchField, so the entries must keep the order of
    // that enum. Adding them moves the current index from -1 to 0; the box is connected further
    // down because OptionsChanged would otherwise run here, before the check boxes exist.
    FFieldBox->addItems({u"Translations"_s, u"Native texts"_s, u"Comments"_s});
    FWholeWordsBox = NewOption("ReplaceWholeWords", u"&Whole words"_s, u"Matches only whole words"_s);
    FCaseBox = NewOption("ReplaceMatchCase", u"Match &case"_s, u"Upper and lower case differ"_s);
    FRegexBox = NewOption("ReplaceRegex", u"Regular e&xpression"_s, u"The text is a regular expression"_s);
    FAcceleratorsBox = NewOption("ReplaceIgnoreAccelerators", u"Ignore &accelerators"_s,
                                 u"A plain text matches across the & marks of accelerators"_s);
    FOutcomeLabel->setObjectName(u"ReplaceOutcome"_s);
    FOutcomeLabel->setAccessibleName(u"Search outcome"_s);
    FOutcomeLabel->setFocusPolicy(Qt::TabFocus);
    FOutcomeLabel->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    auto *Note = new QLabel(u"Replacing changes translations only: Replace and Replace All work while "
                            u"searching in Translations."_s);
    Note->setObjectName(u"ReplaceRule"_s);
    Note->setWordWrap(true);
    FFindNextButton = NewButton("ReplaceFindNextButton", u"&Find Next"_s,
                                u"Goes to the next string that holds the text, from the focused one on"_s);
    FReplaceButton = NewButton("ReplaceButton", u"&Replace"_s,
                               u"Replaces the first match in the focused string's translation"_s);
    FReplaceAllButton = NewButton("ReplaceAllButton", u"Replace A&ll..."_s,
                                  u"Lists every translation that changes, to replace them as one step"_s);
    // Return in an edit presses Find Next. NewButton switches autoDefault off, so Replace or
    // Replace All does not become the default just by getting the focus.
    FFindNextButton->setDefault(true);
    Arrange(Note);
    // The clicks are passed on as the dialog's own signals; whoever handles them reads Options and
    // Replacement and reports back through SetOutcome.
    connect(FFindNextButton, &QPushButton::clicked, this, &TReplaceDialog::FindNext);
    connect(FReplaceButton, &QPushButton::clicked, this, &TReplaceDialog::ReplaceOne);
    connect(FReplaceAllButton, &QPushButton::clicked, this, &TReplaceDialog::ReplaceAll);
    connect(FFindEdit, &QLineEdit::textChanged, this, &TReplaceDialog::OptionsChanged);
    connect(FFieldBox, &QComboBox::currentIndexChanged, this, &TReplaceDialog::OptionsChanged);
    // Nothing has changed yet, so no signal has set the enabled states; this call derives them
    // from the starting options.
    OptionsChanged();
}

// The texts and options in a column, the buttons beside them.
void TReplaceDialog::Arrange(QLabel *Note)
{
    auto *Buttons = new QDialogButtonBox(Qt::Vertical);
    // ActionRole emits neither accepted nor rejected, so the dialog stays open after a search or a
    // replacement.
    for (QPushButton *Button : {FFindNextButton, FReplaceButton, FReplaceAllButton})
        Buttons->addButton(Button, QDialogButtonBox::ActionRole);
    QPushButton *Close = Buttons->addButton(QDialogButtonBox::Close);
    Close->setAccessibleName(u"Close"_s);
    Close->setAccessibleDescription(u"Closes the dialog"_s);
    auto *Layout = new QGridLayout(this);
    int Row = 0;
    // The captions carry the mnemonics, and the buddy makes each one focus its field. Row advances
    // only after the field is placed, so label and field share a row.
    for (auto [Caption, Field] : {std::pair{u"Fi&nd what:"_s, static_cast<QWidget *>(FFindEdit)},
                                  std::pair{u"Re&place with:"_s, static_cast<QWidget *>(FReplaceEdit)},
                                  std::pair{u"&Search in:"_s, static_cast<QWidget *>(FFieldBox)}}) {
        auto *Label = new QLabel(Caption);
        Label->setBuddy(Field);
        Layout->addWidget(Label, Row, 0);
        Layout->addWidget(Field, Row++, 1);
    }
    for (QWidget *Option : {FWholeWordsBox, FCaseBox, FRegexBox, FAcceleratorsBox})
        Layout->addWidget(Option, Row++, 1);
    Layout->addWidget(Note, Row++, 0, 1, 2);
    Layout->addWidget(FOutcomeLabel, Row++, 0, 1, 2);
    // Added last because Row is then the number of rows used: 3 fields, 4 options, the note and
    // the outcome make 9, and the buttons span them all.
    Layout->addWidget(Buttons, 0, 2, Row, 1);
    Layout->setColumnMinimumWidth(1, 240);
    // Ties the dialog to its size hint: the user cannot resize it, and it follows its contents
    // when they need more room.
    Layout->setSizeConstraint(QLayout::SetFixedSize);
    // Close has the reject role, so it takes the same way out as Escape.
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The accessible name is the caption without its mnemonic mark: "Regular e&xpression" gives
// "Regular expression". The toggled signal also fires when SetOptions changes the box, so both
// ways reach OptionsChanged.
QCheckBox *TReplaceDialog::NewOption(const char *Name, const QString &Caption, const QString &Description)
{
    auto *Box = new QCheckBox(Caption);
    Box->setObjectName(QLatin1String(Name));
    Box->setAccessibleName(QString(Caption).remove(u'&'));
    Box->setAccessibleDescription(Description);
    connect(Box, &QCheckBox::toggled, this, &TReplaceDialog::OptionsChanged);
    return Box;
}

// Strips the mnemonic and the dots for the accessible name, so "Replace A&ll..." is read as
// "Replace All".
QPushButton *TReplaceDialog::NewButton(const char *Name, const QString &Caption, const QString &Description)
{
    auto *Button = new QPushButton(Caption);
    Button->setObjectName(QLatin1String(Name));
    Button->setAccessibleName(QString(Caption).remove(u'&').remove(u"..."_s));
    Button->setAccessibleDescription(Description);
    Button->setAutoDefault(false);
    return Button;
}

// A pattern that does not compile is said at once; replacing waits for
// the search to be in the translations.
void TReplaceDialog::OptionsChanged()
{
    const TTextSearch Search(Options());
    // The box is only disabled and keeps its tick, which counts again once the regular expression
    // is switched off; Options masks it meanwhile.
    FAcceleratorsBox->setEnabled(!FRegexBox->isChecked());
    const bool Usable = Search.IsValid();
    FFindNextButton->setEnabled(Usable);
    const bool InTranslations = FFieldBox->currentIndex() == int(TSearchField::Translations);
    FReplaceButton->setEnabled(Usable && InTranslations);
    FReplaceAllButton->setEnabled(Usable && InTranslations);
    FReplaceEdit->setEnabled(InTranslations);
    // Overwrites the previous outcome, so a message about an earlier search does not stay beside
    // changed options. A caller that sets options and an outcome must set the outcome last.
    SetOutcome(Search.Error());
}

// The values are matched by position with the members of TSearchOptions. Four neighbouring ones
// are bools, so a swap would compile and silently change the search.
TSearchOptions TReplaceDialog::Options() const
{
    return {FFindEdit->text(),           TSearchField(FFieldBox->currentIndex()),
            FWholeWordsBox->isChecked(), FCaseBox->isChecked(),
            FRegexBox->isChecked(),      FAcceleratorsBox->isChecked() && !FRegexBox->isChecked()};
}

// Each setter that really changes a value runs OptionsChanged, at first with a mix of old and new
// options; the last change sees the final ones, so the buttons end up right. Options read while
// the regular expression was on carry IgnoreAccelerators as false, so setting them back clears
// that tick.
void TReplaceDialog::SetOptions(const TSearchOptions &Options)
{
    FFindEdit->setText(Options.Text);
    FFieldBox->setCurrentIndex(int(Options.Field));
    FWholeWordsBox->setChecked(Options.WholeWords);
    FCaseBox->setChecked(Options.CaseSensitive);
    FRegexBox->setChecked(Options.RegularExpression);
    FAcceleratorsBox->setChecked(Options.IgnoreAccelerators);
}

QString TReplaceDialog::Replacement() const
{
    return FReplaceEdit->text();
}

// The replacement edit is not connected to OptionsChanged, so a new text leaves the outcome and
// the buttons as they are.
void TReplaceDialog::SetReplacement(const QString &Text)
{
    FReplaceEdit->setText(Text);
}

// The text is repeated as the accessible description, since the label's accessible name is the
// fixed "Search outcome".
void TReplaceDialog::SetOutcome(const QString &Text)
{
    FOutcomeLabel->setText(Text);
    FOutcomeLabel->setAccessibleDescription(Text);
}

QString TReplaceDialog::Outcome() const
{
    return FOutcomeLabel->text();
}

void TReplaceDialog::Execute()
{
    // A dialog already open stays where the user moved it. A hidden one is sized before it is
    // centred, as rect() must have the final size: at 400 by 300 its centre is (199, 149), so an
    // owner centred at (800, 500) puts the corner at (601, 351).
    if (!isVisible()) {
        adjustSize();
        if (const QWidget *Owner = parentWidget())
            move(Owner->frameGeometry().center() - rect().center());
        show();
    }
    raise();
    activateWindow();
    // The old text is selected, so typing replaces it and Return searches for it again.
    FFindEdit->setFocus();
    FFindEdit->selectAll();
}

// Builds one row for each change, all switched on, so accepting the list untouched replaces
// everything. The dialog itself changes no translation; it only collects the choice.
TReplacePreview::TReplacePreview(QWidget *Parent, const std::vector<TRow> &Rows)
    : QDialog(Parent), FList(new QTreeWidget)
{
    setObjectName(u"ReplacePreview"_s);
    setWindowTitle(u"Replace All"_s);
    FList->setObjectName(u"ReplacePreviewList"_s);
    FList->setAccessibleName(u"Translations to replace"_s);
    FList->setAccessibleDescription(u"Space switches the focused row off or on; rows switched off keep "
                                    u"their translation"_s);
    FList->setHeaderLabels({u"Group"_s, u"String"_s, u"Translation before \u2192 after"_s});
    FList->setRootIsDecorated(false);
    FList->setUniformRowHeights(true);
    QList<QTreeWidgetItem *> Items;
    Items.reserve(qsizetype(Rows.size()));
    for (const TRow &Row : Rows) {
        // Both texts are passed to a single arg call, so a "%2" inside Before stays as it is;
        // chained calls would fill it with After. The markers are for display only, Rows is not
        // changed.
        auto *Item = new QTreeWidgetItem(
            {Row.Group, Row.String,
             u"%1 \u2192 %2"_s.arg(BreaksToParaMarkers(Row.Before), BreaksToParaMarkers(Row.After))});
        Item->setCheckState(0, Qt::Checked);
        Items << Item;
    }
    // The tree takes ownership of the items. They keep the order of Rows, on which Chosen depends,
    // so sorting the list would break the match.
    FList->addTopLevelItems(Items);
    FList->setCurrentItem(FList->topLevelItem(0));
    auto *Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    Buttons->button(QDialogButtonBox::Ok)->setText(u"&Replace"_s);
    Buttons->button(QDialogButtonBox::Ok)->setObjectName(u"ReplacePreviewOk"_s);
    auto *Summary =
        new QLabel(u"%1 change:"_s.arg(Counted(qsizetype(Rows.size()), "translation", "translations")));
    Summary->setBuddy(FList);
    auto *Layout = new QVBoxLayout(this);
    Layout->addWidget(Summary);
    Layout->addWidget(FList);
    Layout->addWidget(Buttons);
    resize(640, 400);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

std::vector<bool> TReplacePreview::Chosen() const
{
    std::vector<bool> Chosen;
    Chosen.reserve(size_t(FList->topLevelItemCount()));
    for (int I = 0; I < FList->topLevelItemCount(); ++I)
        Chosen.push_back(FList->topLevelItem(I)->checkState(0) == Qt::Checked);
    return Chosen;
}
