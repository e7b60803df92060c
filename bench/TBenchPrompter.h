// The prompter of the window benchmarks: no box ever opens. The file dialog
// answers FileName (cancelled while it is empty), the input box InputAnswer,
// a message box Answer, a modal dialog with DialogResult (after Inspect has seen it); a popup is
// dismissed. Every box and unasked input is noted in Prompted and every message kept in Messages, so
// a benchmark can tell a quiet run from one that went wrong, and say what was asked.
#pragma once

#include "TPrompter.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class TBenchPrompter : public TPrompter
{
public:
    QString FileName;
    QString InputAnswer; // null: the input box counts as unexpected
    TMessageButton Answer = TMessageButton::Cancel;
    int DialogResult = QDialog::Rejected;
    bool Prompted = false;
    QString LastMessage;
    QStringList Messages;
    std::function<void(QDialog &)> Inspect;

    TMessageButton ShowMessage(TMessageKind, const QString &Text, TMessageButtons, const QString &) override
    {
        Prompted = true;
        LastMessage = Text;
        Messages << Text;
        return Answer;
    }
    bool ExecuteFileDialog(TFileDialog &Dialog) override
    {
        if (FileName.isEmpty())
            return false;
        Dialog.FileName = FileName;
        return true;
    }
    bool InputQuery(const QString &, const QString &, QString &Value) override
    {
        if (InputAnswer.isNull()) {
            Prompted = true;
            return false;
        }
        Value = InputAnswer;
        return true;
    }
    int ExecuteDialog(QDialog &Dialog) override
    {
        if (Inspect)
            Inspect(Dialog);
        return DialogResult;
    }
    QAction *ExecutePopupMenu(QMenu &, const QPoint &) override { return nullptr; }
    QString ClipboardText() override { return QString(); }
    void SetClipboardText(const QString &) override {}
};
