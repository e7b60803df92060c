// The project properties dialog: the language identifier, the file version,
// author, language name and comment of the open project. It edits a copy in
// its controls; only UpdateDBProperties, called after OK, writes them back.
#pragma once

#include <QDialog>

class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class TLngProjectDB;

class TPropertiesForm : public QDialog
{
    Q_OBJECT

public:
    // What may be typed or pasted; longer values from the project are shown
    // and kept whole.
    static constexpr int MaxTextLength = 500;
    static constexpr int MaxVersionLength = 20;

    explicit TPropertiesForm(QWidget *Parent = nullptr);

    // The project whose metadata the dialog shows; not owned. While it is
    // none, loading and storing do nothing.
    TLngProjectDB *DB = nullptr;

    void UpdateDBProperties();

protected:
    void showEvent(QShowEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void LoadDBProperties();
    QFormLayout *CreateGeneralSection();
    QFormLayout *CreateCustomSection();
    // Of the keys that type text, only digits and "." reach the version
    // edit; editing keys (Backspace, Delete, arrows, Ctrl+A, Ctrl+Z, cut,
    // copy, paste...) and the dialog's keys pass.
    static bool LangVersionEditKeyPress(const QKeyEvent &Key);
    QLineEdit *NewEdit(const char *Name, const char *AccessibleName, const char *Description);

    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QComboBox *LangIDComboBox = nullptr;
    QLineEdit *LangVersionEdit = nullptr;
    QLineEdit *LangAuthorEdit = nullptr;
    QLineEdit *LangNameEdit = nullptr;
    QLineEdit *LangCommentEdit = nullptr;
};
