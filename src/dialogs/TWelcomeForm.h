// The welcome dialog: notes for translators and a box that stops it from
// appearing at start-up. It has no button; Escape or the close box end it.
#pragma once

#include <QDialog>

class QCheckBox;
class QPlainTextEdit;

class TWelcomeForm : public QDialog
{
    Q_OBJECT

public:
    static const QStringList Notes;

    explicit TWelcomeForm(QWidget *Parent = nullptr);

    // Checked: not to be shown at start-up, the opposite of the preference.
    bool DontShowAtStartup() const;
    void SetDontShowAtStartup(bool DontShow);

private:
    QPlainTextEdit *Memo = nullptr;
    QCheckBox *ShowWelcomeBox = nullptr;
};
