// Escape clears step by step: first the text, then the toggles, then it
// hands the focus back to the tree, as Return does at once.
#include "TFilterBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

// Gathers a text box and four toggles into one filter value and reports changes to it. An edit of
// the text or a flip of a toggle ends in Changed, which carries no data, so a listener reads the
// state back through Filter. SetFilter writes that state silently, and the key handling in
// eventFilter builds on both.
TFilterBar::TFilterBar(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("FilterBar"));
    FilterEdit = new QLineEdit;
    FilterEdit->setObjectName(QStringLiteral("FilterEdit"));
    FilterEdit->setAccessibleName(QStringLiteral("Filter"));
    FilterEdit->setPlaceholderText(QStringLiteral("Filter by native text, translation or comment (Ctrl+L)"));
    FilterEdit->setAccessibleDescription(FilterEdit->placeholderText());
    FilterEdit->setClearButtonEnabled(true);
    FilterEdit->installEventFilter(this);
    UnfinishedButton = NewToggle("FilterUnfinishedButton", "Unfinished", "Only strings not marked complete");
    ProblemsButton = NewToggle("FilterProblemsButton", "Problems", "Only strings with problems");
    NewButton = NewToggle("FilterNewButton", "New", "Only strings new in this version");
    ChangedButton = NewToggle("FilterChangedButton", "Changed",
                              "Only strings the last merge found reworded, with an old translation");

    auto *Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(2, 2, 2, 2);
    Layout->setSpacing(4);
    Layout->addWidget(FilterEdit, 1);
    for (QToolButton *Toggle : {UnfinishedButton, ProblemsButton, NewButton, ChangedButton})
        Layout->addWidget(Toggle);
    // textChanged also fires for text set by code, which is why Escape's clear() is announced and
    // why SetFilter has to block it.
    connect(FilterEdit, &QLineEdit::textChanged, this, &TFilterBar::Changed);
}

QToolButton *TFilterBar::NewToggle(const char *Name, const char *Caption, const char *Hint)
{
    // Created without a parent; adding it to the bar's layout makes the bar its owner.
    auto *Toggle = new QToolButton;
    Toggle->setObjectName(QLatin1String(Name));
    Toggle->setText(QLatin1String(Caption));
    Toggle->setToolTip(QLatin1String(Hint));
    Toggle->setCheckable(true);
    Toggle->setAutoRaise(true);
    Toggle->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(Toggle, &QToolButton::toggled, this, &TFilterBar::Changed);
    return Toggle;
}

TStringFilter TFilterBar::Filter() const
{
    // The values go by position, so the four flags must stay in this order: a swapped pair would
    // still compile.
    return {FilterEdit->text(), UnfinishedButton->isChecked(), ProblemsButton->isChecked(),
            NewButton->isChecked(), ChangedButton->isChecked()};
}

void TFilterBar::SetFilter(const TStringFilter &Filter)
{
    // The blockers hold until the method returns, so all five controls change without a signal.
    const QSignalBlocker Blockers[] = {QSignalBlocker(FilterEdit), QSignalBlocker(UnfinishedButton),
                                       QSignalBlocker(ProblemsButton), QSignalBlocker(NewButton),
                                       QSignalBlocker(ChangedButton)};
    FilterEdit->setText(Filter.Text);
    UnfinishedButton->setChecked(Filter.Unfinished);
    ProblemsButton->setChecked(Filter.Problems);
    NewButton->setChecked(Filter.New);
    ChangedButton->setChecked(Filter.Changed);
}

void TFilterBar::FocusText()
{
    FilterEdit->setFocus(Qt::ShortcutFocusReason);
    FilterEdit->selectAll();
}

bool TFilterBar::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched != FilterEdit || Event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(Watched, Event);
    const auto *Key = static_cast<QKeyEvent *>(Event);
    if ((Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) && Key->modifiers() == Qt::NoModifier) {
        emit Left();
        return true;
    }
    if (Key->key() != Qt::Key_Escape)
        return QWidget::eventFilter(Watched, Event);
    // With "abc" typed and Problems on, the first Escape empties the text, the second releases the
    // toggle and the third emits Left.
    if (!FilterEdit->text().isEmpty()) {
        FilterEdit->clear();
    } else if (Filter().IsActive()) {
        SetFilter({});
        // SetFilter is silent, so the change is announced here, once however many toggles were on.
        emit Changed();
    } else {
        emit Left();
    }
    // Escape stops here in all three cases, so the text box never handles it itself.
    return true;
}
