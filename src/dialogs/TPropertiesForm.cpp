/*
 * Builds the dialog from two captioned sections, fills the controls from the project when it is
 * shown and copies them back on request. DB therefore has to be set before the dialog appears, or
 * the controls keep what they had. The version edit is guarded twice: the event filter stops a
 * wrong key before the edit sees it, and the input limit covers text that arrives by other ways.
 * Both ask IsVersionCharacter, so what counts as a valid character is decided in one place.
 */
#include "TPropertiesForm.h"

#include "DialogParts.h"
#include "TAccessibleComboBox.h"
#include "THeaderBar.h"
#include "TInputLimit.h"
#include "model/LangIDTable.h"
#include "model/TLngProjectDB.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QFormLayout *NewSection()
{
    // Made without a parent; the constructor's addLayout hands it over to the dialog's layout,
    // which then owns it.
    auto *Rows = new QFormLayout;
    Rows->setContentsMargins(12, 6, 12, 6);
    Rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return Rows;
}

// Compares with the ASCII digits on purpose: QChar::isDigit would also accept the digits of other
// scripts.
bool IsVersionCharacter(QChar Character)
{
    return (Character >= u'0' && Character <= u'9') || Character == u'.';
}

// Whether a line edit takes the key as text to insert (as Qt's own edits
// decide): a printable text, not with Ctrl, which makes it a command.
bool TypesText(const QKeyEvent &Key)
{
    const QString Text = Key.text();
    // Arrows, function keys and bare modifiers carry no text.
    if (Text.isEmpty())
        return false;
    // The keypad flag is dropped first, so that Ctrl with a keypad key still equals plain Ctrl in
    // the comparison below. Ctrl+Alt is not matched, because AltGr can arrive that way and does
    // type characters.
    const Qt::KeyboardModifiers Modifiers = Key.modifiers() & ~Qt::KeypadModifier;
    if (Modifiers == Qt::ControlModifier || Modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    // Backspace, Tab, Return and Escape do carry a text, but it is a control character and fails
    // these tests. Surrogates are named separately because half of a pair is not printable by
    // itself.
    const QChar First = Text.front();
    return First.isPrint() || First.isSurrogate() || First.category() == QChar::Other_Format ||
           First.category() == QChar::Other_PrivateUse;
}

// One label column for all sections, so their edits line up.
void AlignLabels(std::initializer_list<const QFormLayout *> Sections)
{
    // Two passes are needed, as the widest label may stand in the last section: with hints of 60,
    // 85 and 70 every label gets a minimum of 85. Each row must have a label widget, since the
    // item is used without a check.
    int LabelWidth = 0;
    for (const QFormLayout *Section : Sections)
        for (int Row = 0; Row < Section->rowCount(); ++Row)
            LabelWidth =
                qMax(LabelWidth, Section->itemAt(Row, QFormLayout::LabelRole)->widget()->sizeHint().width());
    for (const QFormLayout *Section : Sections)
        for (int Row = 0; Row < Section->rowCount(); ++Row)
            Section->itemAt(Row, QFormLayout::LabelRole)->widget()->setMinimumWidth(LabelWidth);
}

} // namespace

TPropertiesForm::TPropertiesForm(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("PropertiesForm"));
    setWindowTitle(QStringLiteral("Properties"));
    auto *Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 8);

    OKBtn = NewDialogButton(this, "OKBtn", "&Ok", true);
    OKBtn->setAccessibleDescription(QStringLiteral("Stores the values in the project and closes the dialog"));
    CancelBtn = NewDialogButton(this, "CancelBtn", "&Cancel", false);
    CancelBtn->setAccessibleDescription(QStringLiteral("Closes the dialog without changes"));

    Layout->addWidget(NewSectionBar(this, "GeneralPanel", "General Settings"));
    QFormLayout *General = CreateGeneralSection();
    Layout->addLayout(General);
    Layout->addWidget(NewSectionBar(this, "CustomPanel", "Custom Settings"));
    QFormLayout *Custom = CreateCustomSection();
    Layout->addLayout(Custom);
    // Only after both sections are filled, because it measures the labels they hold by now.
    AlignLabels({General, Custom});
    Layout->addLayout(ButtonRow({OKBtn, CancelBtn}));

    // The buttons come first in the tab order, then the controls top to bottom.
    QWidget::setTabOrder(OKBtn, CancelBtn);
    // Each call places its second widget right after its first, so the pairs form a chain; a
    // control added to a section needs its own link here.
    QWidget::setTabOrder(CancelBtn, LangIDComboBox);
    QWidget::setTabOrder(LangIDComboBox, LangVersionEdit);
    QWidget::setTabOrder(LangVersionEdit, LangAuthorEdit);
    QWidget::setTabOrder(LangAuthorEdit, LangNameEdit);
    QWidget::setTabOrder(LangNameEdit, LangCommentEdit);

    FinishDialog(this, Layout, 440, OKBtn);
}

QFormLayout *TPropertiesForm::CreateGeneralSection()
{
    QFormLayout *General = NewSection();
    TAccessibleComboBox::Install();
    LangIDComboBox = new QComboBox(this);
    LangIDComboBox->setObjectName(QStringLiteral("LangIDComboBox"));
    LangIDComboBox->setAccessibleName(QStringLiteral("Language"));
    LangIDComboBox->setAccessibleDescription(
        QStringLiteral("The language of the translations; its identifier goes into the language file"));
    // Entries go in by table order, so an entry's position in the box is its index in LangIDTable.
    // Loading and storing convert between code and index on that basis; sorting the box would
    // store the wrong language.
    for (int Index = 0; Index < int(LangIDTable.size()); ++Index)
        LangIDComboBox->addItem(LangIDName(Index));
    General->addRow(QStringLiteral("Language ID:"), LangIDComboBox);
    General->addRow(QStringLiteral("File Type:"), new QLabel(QStringLiteral("Language File Project"), this));
    LangVersionEdit =
        NewEdit("LangVersionEdit", "File Version", "Four numbers separated by dots, such as 1.0.12.300");
    // Pasted or dropped text too is held to digits and dots.
    new TInputLimit(LangVersionEdit, MaxVersionLength, IsVersionCharacter);
    // Routes the edit's events through eventFilter below; without it the key check would not run.
    LangVersionEdit->installEventFilter(this);
    General->addRow(QStringLiteral("File Version:"), LangVersionEdit);
    return General;
}

QFormLayout *TPropertiesForm::CreateCustomSection()
{
    QFormLayout *Custom = NewSection();
    LangAuthorEdit = NewEdit("LangAuthorEdit", "Author", "Who made the translation");
    Custom->addRow(QStringLiteral("Author:"), LangAuthorEdit);
    LangNameEdit = NewEdit("LangNameEdit", "Language Name", "The name of the language");
    Custom->addRow(QStringLiteral("Language Name:"), LangNameEdit);
    LangCommentEdit = NewEdit("LangCommentEdit", "Comment", "A remark that goes with the language file");
    for (QLineEdit *Edit : {LangAuthorEdit, LangNameEdit, LangCommentEdit})
        new TInputLimit(Edit, MaxTextLength);
    Custom->addRow(QStringLiteral("Comment:"), LangCommentEdit);
    return Custom;
}

// The texts are read as Latin-1, one character per byte, so a UTF-8 accent in a literal would show
// up as two characters.
QLineEdit *TPropertiesForm::NewEdit(const char *Name, const char *AccessibleName, const char *Description)
{
    auto *Edit = new QLineEdit(this);
    Edit->setObjectName(QLatin1String(Name));
    Edit->setAccessibleName(QLatin1String(AccessibleName));
    Edit->setAccessibleDescription(QLatin1String(Description));
    return Edit;
}

void TPropertiesForm::showEvent(QShowEvent *Event)
{
    // Loading at show time replaces whatever an earlier, cancelled round left in the controls.
    LoadDBProperties();
    QDialog::showEvent(Event);
}

void TPropertiesForm::LoadDBProperties()
{
    if (DB == nullptr)
        return;
    LangIDComboBox->setCurrentIndex(LangCodeToIndex(DB->LangCode()));
    LangVersionEdit->setText(VersionToText(DB->LangVersion()));
    LangAuthorEdit->setText(DB->LangAuthor());
    LangNameEdit->setText(DB->LangName());
    LangCommentEdit->setText(DB->LangComment());
    // Long texts read from their start.
    for (QLineEdit *Edit : {LangVersionEdit, LangAuthorEdit, LangNameEdit, LangCommentEdit})
        Edit->setCursorPosition(0);
}

void TPropertiesForm::UpdateDBProperties()
{
    if (DB == nullptr)
        return;
    // No entry selected cannot happen through the dialog; the code then stays.
    if (LangIDComboBox->currentIndex() >= 0)
        DB->SetLangCode(IndexToLangCode(LangIDComboBox->currentIndex()));
    // The input limits hold the characters, not the shape: an empty edit or "1..2" can still get
    // here, and TextToVersion has to make a version of it.
    DB->SetLangVersion(TextToVersion(LangVersionEdit->text()));
    DB->SetLangAuthor(LangAuthorEdit->text());
    DB->SetLangName(LangNameEdit->text());
    DB->SetLangComment(LangCommentEdit->text());
}

// True lets the key through. "5" types text and is a digit, so it passes; "a" types text and is
// refused; Backspace types none and passes at the first test. The whole text is checked because
// one key event can carry several characters.
bool TPropertiesForm::LangVersionEditKeyPress(const QKeyEvent &Key)
{
    if (!TypesText(Key))
        return true;
    const QString Text = Key.text();
    return std::all_of(Text.cbegin(), Text.cend(), IsVersionCharacter);
}

bool TPropertiesForm::eventFilter(QObject *Watched, QEvent *Event)
{
    // The type is tested before the cast, which is valid only for key events. Returning true ends
    // the event here, so the edit does not receive the refused key.
    if (Watched == LangVersionEdit && Event->type() == QEvent::KeyPress &&
        !LangVersionEditKeyPress(*static_cast<QKeyEvent *>(Event)))
        return true;
    return QDialog::eventFilter(Watched, Event);
}
