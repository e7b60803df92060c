// The bar above the project tree that narrows it: a text box and the
// "Unfinished", "Problems", "New" and "Changed" toggles. It only holds the choice and
// says when it changed; the window decides what is shown.
#pragma once

#include "operations/StringFilter.h"

#include <QWidget>

class QLineEdit;
class QToolButton;

class TFilterBar : public QWidget
{
    Q_OBJECT

public:
    explicit TFilterBar(QWidget *Parent = nullptr);

    TStringFilter Filter() const;
    // Shows Filter without a Changed signal.
    void SetFilter(const TStringFilter &Filter);
    // The cursor into the text box, its text selected.
    void FocusText();

    QLineEdit *FilterEdit = nullptr;
    QToolButton *UnfinishedButton = nullptr;
    QToolButton *ProblemsButton = nullptr;
    QToolButton *NewButton = nullptr;
    QToolButton *ChangedButton = nullptr;

signals:
    void Changed();
    // Return in the box, or Escape with nothing left to clear: on to the strings.
    void Left();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    QToolButton *NewToggle(const char *Name, const char *Caption, const char *Hint);
};
