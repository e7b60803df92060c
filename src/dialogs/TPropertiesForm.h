// The project properties dialog: the language identifier, the file version,
// author, language name and comment of the open project. It edits a copy in
// its controls; only UpdateDBProperties, called after OK, writes them back.
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class TLngProjectDB;

class TPropertiesForm : public QDialog
{
    Q_OBJECT

public:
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
    // Digits, "." and Backspace reach the version edit; no other typed
    // character, nor the keyboard's cut, copy and paste. Escape, Enter and
    // Tab still work the dialog.
    static bool LangVersionEditKeyPress(const QKeyEvent &Key);
    QLineEdit *NewEdit(const char *Name, int MaxLength);

    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QComboBox *LangIDComboBox = nullptr;
    QLineEdit *LangVersionEdit = nullptr;
    QLineEdit *LangAuthorEdit = nullptr;
    QLineEdit *LangNameEdit = nullptr;
    QLineEdit *LangCommentEdit = nullptr;
};
