// The prompter of the window benchmarks: no box ever opens. The file dialog
// answers FileName (cancelled while it is empty), the input box InputAnswer,
// a message box Answer, a modal dialog with DialogResult; a popup is dismissed. Every box and unasked
// input is noted in Prompted, so a benchmark can tell a quiet run from one
// that went wrong.
#pragma once

#include "TPrompter.h"

#include <QDialog>

class TBenchPrompter : public TPrompter
{
public:
    QString FileName;
    QString InputAnswer; // null: the input box counts as unexpected
    TMessageButton Answer = TMessageButton::Cancel;
    int DialogResult = QDialog::Rejected;
    bool Prompted = false;
    QString LastMessage;

    TMessageButton ShowMessage(TMessageKind, const QString &Text, TMessageButtons, const QString &) override
    {
        Prompted = true;
        LastMessage = Text;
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
    int ExecuteDialog(QDialog &) override { return DialogResult; }
    QAction *ExecutePopupMenu(QMenu &, const QPoint &) override { return nullptr; }
    QString ClipboardText() override { return QString(); }
    void SetClipboardText(const QString &) override {}
};
