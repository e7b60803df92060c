// One step of the window's undo: a command done already when it is pushed,
// whose undo and redo call Apply.
#pragma once

#include <QUndoCommand>
#include <functional>

class TWindowCommand : public QUndoCommand
{
public:
    TWindowCommand(const QString &Text, std::function<void(bool Undo)> Apply)
        : QUndoCommand(Text), FApply(std::move(Apply))
    {
    }
    void redo() override
    {
        if (FPushed)
            FApply(false);
        FPushed = true;
    }
    void undo() override { FApply(true); }

private:
    std::function<void(bool)> FApply;
    bool FPushed = false;
};
