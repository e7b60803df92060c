// A message box for a text of any length, such as a validation report of
// thousands of lines: the first line is the message, the others stand in a
// scrollable, selectable list, and the box fits the screen, so its OK button
// is always within reach.
#pragma once

#include <QDialog>
#include <QMessageBox>

class QPlainTextEdit;

class TReportBox : public QDialog
{
    Q_OBJECT

public:
    // More lines than a plain message box shows on a small screen.
    static bool IsLong(const QString &Text);

    TReportBox(QMessageBox::Icon Icon, const QString &Title, const QString &Text, QWidget *Parent = nullptr);

    QPlainTextEdit *Lines() const { return FLines; }

private:
    QPlainTextEdit *FLines = nullptr;
};
