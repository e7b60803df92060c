// What the user may put into a line edit by typing, pasting or dropping: at
// most Limit code units, and only the characters Allowed accepts. A text the
// program puts there is never refused nor cut, however long; it may shrink,
// undo and redo may bring back any text the edit has held, but no edit makes
// a text grow past the limit. (A line edit's maxLength would cut it.)
#pragma once

#include <QSet>
#include <QValidator>

class QLineEdit;

class TInputLimit : public QValidator
{
    Q_OBJECT

public:
    using TAllowed = bool (*)(QChar);

    // Installs itself on Edit, which owns it.
    TInputLimit(QLineEdit *Edit, qsizetype Limit, TAllowed Allowed = nullptr);

    State validate(QString &Input, int &Position) const override;

private:
    void Held(const QString &Text);

    QLineEdit *FEdit;
    qsizetype FLimit;
    TAllowed FAllowed;
    qsizetype FLength = 0;   // of the text the edit holds
    QSet<size_t> FLongTexts; // hashes of the texts past the limit it has held
};
