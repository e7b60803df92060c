// The prompter the program uses: Qt's message box, file dialog and input
// dialog, and the system clipboard. Boxes are modal to the parent window
// given with SetParent (none before the main window exists).
#pragma once

#include "TPrompter.h"

#include <QPointer>
#include <QWidget>

class QInputDialog;

class TQtPrompter : public TPrompter
{
public:
    void SetParent(QWidget *Parent) { FParent = Parent; }

    TMessageButton ShowMessage(TMessageKind Kind, const QString &Text, TMessageButtons Buttons,
                               const QString &Details) override;
    bool ExecuteFileDialog(TFileDialog &Dialog) override;
    bool InputQuery(const QString &Title, const QString &Label, QString &Value) override;
    int ExecuteDialog(QDialog &Dialog) override;
    QAction *ExecutePopupMenu(QMenu &Menu, const QPoint &Position) override;
    QString ClipboardText() override;
    void SetClipboardText(const QString &Text) override;

    // The input box as InputQuery shows it: Label above an edit that starts with Value.
    static void SetUpInputDialog(QInputDialog &Box, const QString &Title, const QString &Label,
                                 const QString &Value);

private:
    QPointer<QWidget> FParent;
};
