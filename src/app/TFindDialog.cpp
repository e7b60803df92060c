// Only the text box and "Find Next" act: there is no case, whole-word or
// direction choice, the search always runs forward through the translations
// with ASCII case folding. Escape and "Cancel" close the dialog.
#include "TFindDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

TFindDialog::TFindDialog(QWidget *Parent)
    : QDialog(Parent), FFindEdit(new QLineEdit), FFindNextButton(new QPushButton(QStringLiteral("Find Next")))
{
    setObjectName(QStringLiteral("FindDialog"));
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);
    FFindEdit->setObjectName(QStringLiteral("FindText"));
    FFindEdit->setAccessibleName(QStringLiteral("Find what"));
    FFindEdit->setAccessibleDescription(QStringLiteral("The text to look for in the translations"));
    FFindNextButton->setObjectName(QStringLiteral("FindNextButton"));
    FFindNextButton->setAccessibleDescription(
        QStringLiteral("Goes to the next string whose translation holds the text"));
    FFindNextButton->setDefault(true);
    auto *Label = new QLabel(QStringLiteral("Fi&nd what:"));
    Label->setBuddy(FFindEdit);
    auto *Buttons = new QDialogButtonBox(Qt::Vertical);
    Buttons->addButton(FFindNextButton, QDialogButtonBox::ActionRole);
    Buttons->addButton(QDialogButtonBox::Cancel)
        ->setAccessibleDescription(QStringLiteral("Closes the dialog"));
    auto *Layout = new QGridLayout(this);
    Layout->addWidget(Label, 0, 0);
    Layout->addWidget(FFindEdit, 0, 1);
    Layout->addWidget(Buttons, 0, 2, 2, 1);
    Layout->setColumnMinimumWidth(1, 220);
    // A fixed border: the dialog keeps the size of its contents.
    Layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(FFindNextButton, &QPushButton::clicked, this, &TFindDialog::FindNext);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString TFindDialog::FindText() const
{
    return FFindEdit->text();
}

void TFindDialog::SetFindText(const QString &Text)
{
    FFindEdit->setText(Text);
}

void TFindDialog::Execute()
{
    if (!isVisible()) {
        adjustSize();
        const QWidget *Owner = parentWidget();
        if (Owner != nullptr)
            move(Owner->frameGeometry().center() - rect().center());
        show();
    }
    raise();
    activateWindow();
    FFindEdit->setFocus();
}

void TFindDialog::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    if (!Event->spontaneous())
        emit Shown();
}
