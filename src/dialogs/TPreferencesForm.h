// The preferences dialog: five boxes, each writing its state into the main
// window's preference at once, so Cancel keeps the clicks made.
#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

class TPreferencesForm : public QDialog
{
    Q_OBJECT

public:
    explicit TPreferencesForm(QWidget *Parent = nullptr);

    // The window's preferences; set before the dialog is shown.
    bool *WelcomeDialogPtr = nullptr;
    bool *SyntaxHighlightPtr = nullptr;
    bool *HighlightStringsPtr = nullptr;
    bool *CheckSpellingPtr = nullptr;
    bool *ContinueToUnfinishedPtr = nullptr;

protected:
    void showEvent(QShowEvent *Event) override;

private:
    void LoadPreferences();
    QCheckBox *NewBox(const char *Name, const char *Caption, const char *Description,
                      bool *TPreferencesForm::*Preference);

    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QCheckBox *WelcomeDialogBox = nullptr;
    QCheckBox *SyntaxHighlightBox = nullptr;
    QCheckBox *HighlightStringsBox = nullptr;
    QCheckBox *CheckSpellingBox = nullptr;
    QCheckBox *ContinueToUnfinishedBox = nullptr;
};
