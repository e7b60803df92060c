#include "TPropertiesForm.h"

#include "DialogParts.h"
#include "THeaderBar.h"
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

namespace {

QFormLayout *NewSection()
{
    auto *Rows = new QFormLayout;
    Rows->setContentsMargins(12, 6, 12, 6);
    Rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return Rows;
}

} // namespace

TPropertiesForm::TPropertiesForm(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("PropertiesForm"));
    setWindowTitle(QStringLiteral("Properties"));
    auto *Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 8);

    OKBtn = NewDialogButton(this, "OKBtn", "&Ok", true);
    CancelBtn = NewDialogButton(this, "CancelBtn", "&Cancel", false);

    Layout->addWidget(NewSectionBar(this, "GeneralPanel", "General Settings"));
    QFormLayout *General = NewSection();
    LangIDComboBox = new QComboBox(this);
    LangIDComboBox->setObjectName(QStringLiteral("LangIDComboBox"));
    for (int Index = 0; Index < int(LangIDTable.size()); ++Index)
        LangIDComboBox->addItem(LangIDName(Index));
    General->addRow(QStringLiteral("Language ID:"), LangIDComboBox);
    General->addRow(QStringLiteral("File Type:"), new QLabel(QStringLiteral("Language File Project"), this));
    LangVersionEdit = NewEdit("LangVersionEdit", MaxVersionLength);
    LangVersionEdit->installEventFilter(this);
    // Its context menu would paste past the key filter.
    LangVersionEdit->setContextMenuPolicy(Qt::NoContextMenu);
    General->addRow(QStringLiteral("File Version:"), LangVersionEdit);
    Layout->addLayout(General);

    Layout->addWidget(NewSectionBar(this, "CustomPanel", "Custom Settings"));
    QFormLayout *Custom = NewSection();
    LangAuthorEdit = NewEdit("LangAuthorEdit", MaxTextLength);
    Custom->addRow(QStringLiteral("Author:"), LangAuthorEdit);
    LangNameEdit = NewEdit("LangNameEdit", MaxTextLength);
    Custom->addRow(QStringLiteral("Language Name:"), LangNameEdit);
    LangCommentEdit = NewEdit("LangCommentEdit", MaxTextLength);
    Custom->addRow(QStringLiteral("Comment:"), LangCommentEdit);
    Layout->addLayout(Custom);

    // One label column for both sections, so their edits line up.
    int LabelWidth = 0;
    for (const QFormLayout *Section : {General, Custom})
        for (int Row = 0; Row < Section->rowCount(); ++Row)
            LabelWidth =
                qMax(LabelWidth, Section->itemAt(Row, QFormLayout::LabelRole)->widget()->sizeHint().width());
    for (const QFormLayout *Section : {General, Custom})
        for (int Row = 0; Row < Section->rowCount(); ++Row)
            Section->itemAt(Row, QFormLayout::LabelRole)->widget()->setMinimumWidth(LabelWidth);

    Layout->addLayout(ButtonRow({OKBtn, CancelBtn}));

    // The buttons come first in the tab order, then the controls top to bottom.
    QWidget::setTabOrder(OKBtn, CancelBtn);
    QWidget::setTabOrder(CancelBtn, LangIDComboBox);
    QWidget::setTabOrder(LangIDComboBox, LangVersionEdit);
    QWidget::setTabOrder(LangVersionEdit, LangAuthorEdit);
    QWidget::setTabOrder(LangAuthorEdit, LangNameEdit);
    QWidget::setTabOrder(LangNameEdit, LangCommentEdit);

    FinishDialog(this, Layout, 440, OKBtn);
}

QLineEdit *TPropertiesForm::NewEdit(const char *Name, int MaxLength)
{
    auto *Edit = new QLineEdit(this);
    Edit->setObjectName(QLatin1String(Name));
    Edit->setMaxLength(MaxLength);
    return Edit;
}

void TPropertiesForm::showEvent(QShowEvent *Event)
{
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
    DB->SetLangVersion(TextToVersion(LangVersionEdit->text()));
    DB->SetLangAuthor(LangAuthorEdit->text());
    DB->SetLangName(LangNameEdit->text());
    DB->SetLangComment(LangCommentEdit->text());
}

bool TPropertiesForm::LangVersionEditKeyPress(const QKeyEvent &Key)
{
    if (Key.matches(QKeySequence::Cut) || Key.matches(QKeySequence::Copy) || Key.matches(QKeySequence::Paste))
        return false;
    // Keys the dialog acts on, and those that type nothing, pass.
    switch (Key.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        break;
    }
    if (Key.text().isEmpty())
        return true;
    const QString Text = Key.text();
    return Text.size() == 1 && (Text[0].isDigit() && Text[0].unicode() < 128 || Text[0] == u'.');
}

bool TPropertiesForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == LangVersionEdit && Event->type() == QEvent::KeyPress &&
        !LangVersionEditKeyPress(*static_cast<QKeyEvent *>(Event)))
        return true;
    return QDialog::eventFilter(Watched, Event);
}
