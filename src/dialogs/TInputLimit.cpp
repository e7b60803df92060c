#include "TInputLimit.h"

#include <QLineEdit>

#include <algorithm>

TInputLimit::TInputLimit(QLineEdit *Edit, qsizetype Limit, TAllowed Allowed)
    : QValidator(Edit), FEdit(Edit), FLimit(Limit), FAllowed(Allowed)
{
    Held(Edit->text());
    Edit->setValidator(this);
    connect(Edit, &QLineEdit::textChanged, this, &TInputLimit::Held);
}

void TInputLimit::Held(const QString &Text)
{
    FLength = Text.size();
    if (Text.size() > FLimit)
        FLongTexts.insert(qHash(Text));
}

QValidator::State TInputLimit::validate(QString &Input, int &) const
{
    // setText leaves the edit unmodified, and so does undoing every edit.
    if (!FEdit->isModified())
        return Acceptable;
    if (FAllowed != nullptr && !std::all_of(Input.cbegin(), Input.cend(), FAllowed))
        return Invalid;
    // textChanged has not come yet: FLength is the length before this edit.
    if (Input.size() <= FLimit || Input.size() <= FLength || FLongTexts.contains(qHash(Input)))
        return Acceptable;
    return Invalid;
}
