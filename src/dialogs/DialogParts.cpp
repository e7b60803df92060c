/*
 * Makes and wires the widgets that dialogs share. A dialog creates its bars and buttons, lines the
 * buttons up with ButtonRow, and calls FinishDialog with its layout and the widget that gets the
 * focus.
 */
#include "DialogParts.h"

#include "THeaderBar.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

THeaderBar *NewSectionBar(QWidget *Parent, const char *Name, const char *Caption)
{
    auto *Bar = new THeaderBar(QString::fromLatin1(Caption), Parent);
    Bar->setObjectName(QLatin1String(Name));
    Bar->setFixedHeight(THeaderBar::DefaultHeight);
    return Bar;
}

QPushButton *NewDialogButton(QDialog *Dialog, const char *Name, const char *Caption, bool Accepting)
{
    auto *Button = new QPushButton(QString::fromLatin1(Caption), Dialog);
    Button->setObjectName(QLatin1String(Name));
    Button->setDefault(Accepting);
    // Both slots are virtual, so a dialog that overrides one has its own version run.
    QObject::connect(Button, &QPushButton::clicked, Dialog, Accepting ? &QDialog::accept : &QDialog::reject);
    return Button;
}

QHBoxLayout *ButtonRow(std::initializer_list<QPushButton *> Buttons, bool Centred)
{
    auto *Row = new QHBoxLayout;
    Row->setContentsMargins(12, 0, 12, 0);
    Row->addStretch();
    for (QPushButton *Button : Buttons)
        Row->addWidget(Button);
    // A second stretch balances the first and so centres the buttons.
    if (Centred)
        Row->addStretch();
    return Row;
}

void FinishDialog(QDialog *Dialog, QBoxLayout *Layout, int MinimumWidth, QWidget *Focus)
{
    Dialog->setMinimumWidth(MinimumWidth);
    // The layout now holds the dialog to its size hint, so it follows its contents.
    Layout->setSizeConstraint(QLayout::SetFixedSize);
    // Changing a window flag hides a visible window, so this belongs before the dialog is shown.
    Dialog->setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    Focus->setFocus();
}
