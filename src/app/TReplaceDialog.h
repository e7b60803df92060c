// The window's modeless Replace dialog: what to find and where (translations,
// native texts or comments), how (whole words, case, regular expression,
// accelerators ignored), and the replacement. Replacing only ever changes
// translations, so Replace and Replace All work only while the search is in
// the translations. The window does the searching; the dialog says its
// outcome (an invalid pattern, "Not found", a wrap round) in its own line.
// TReplacePreview is Replace All's list of changes, each one a row that can
// be switched off.
#pragma once

#include "operations/TextReplace.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class TReplaceDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TReplaceDialog(QWidget *Parent);

    TSearchOptions Options() const;
    void SetOptions(const TSearchOptions &Options);
    QString Replacement() const;
    void SetReplacement(const QString &Text);
    // The outcome of the last search, also read out by screen readers.
    void SetOutcome(const QString &Text);
    QString Outcome() const;
    // Shows the dialog centred on its window, or brings it to the front.
    void Execute();

signals:
    void FindNext();
    void ReplaceOne();
    void ReplaceAll();

private:
    QCheckBox *NewOption(const char *Name, const QString &Caption, const QString &Description);
    QPushButton *NewButton(const char *Name, const QString &Caption, const QString &Description);
    void OptionsChanged();
    void Arrange(QLabel *Note);

    QLineEdit *FFindEdit;
    QLineEdit *FReplaceEdit;
    QComboBox *FFieldBox;
    QCheckBox *FWholeWordsBox;
    QCheckBox *FCaseBox;
    QCheckBox *FRegexBox;
    QCheckBox *FAcceleratorsBox;
    QLabel *FOutcomeLabel;
    QPushButton *FFindNextButton;
    QPushButton *FReplaceButton;
    QPushButton *FReplaceAllButton;
};

class TReplacePreview : public QDialog
{
    Q_OBJECT

public:
    struct TRow
    {
        QString Group;
        QString String;
        QString Before;
        QString After;
    };
    TReplacePreview(QWidget *Parent, const std::vector<TRow> &Rows);
    // Row by row, whether it is still switched on.
    std::vector<bool> Chosen() const;
    QTreeWidget *List() const { return FList; }

private:
    QTreeWidget *FList;
};
