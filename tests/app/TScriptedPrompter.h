// The prompter of the GUI tests: answers come from a script written by the
// test, every question is recorded, and a question the script does not
// expect (or an answer the box does not offer) fails the test at once and is
// answered with Cancel, so no modal box can ever block a test run.
#pragma once

#include "TPrompter.h"
#include "TQtPrompter.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <functional>
#include <optional>
#include <variant>

class TScriptedPrompter : public TPrompter
{
public:
    struct TQuestion
    {
        enum TKind { Message, FileDialog, Input, ModalDialog, Popup } Kind;
        TMessageKind MessageKind = TMessageKind::Information;
        TMessageButtons Buttons = TMessageButtons::Ok;
        QString Text;       // message text, dialog title, input label or popup entries, one a line
        QString Details;    // message details
        TFileDialog Dialog; // the file dialog as it was opened
        bool WaitCursorShown = false;
        QPoint Position; // where a popup opened
    };

    ~TScriptedPrompter() override;

    void AnswerMessage(TMessageButton Answer) { FScript.append(Answer); }
    void AnswerFile(const QString &FileName) { FScript.append(TFileAnswer{FileName}); }
    void CancelFile() { FScript.append(TFileAnswer{std::nullopt}); }
    void AnswerInput(const QString &Text) { FScript.append(TInputAnswer{Text}); }
    void CancelInput() { FScript.append(TInputAnswer{std::nullopt}); }
    // Answer acts on the dialog as the user would (reads or fills its
    // controls, may even exec it) and returns its result code.
    // Chooses popup entry Index (0-based); -1 dismisses the popup.
    void AnswerPopup(int Index) { FScript.append(TPopupAnswer{Index}); }
    void AnswerDialog(std::function<int(QDialog &)> Answer)
    {
        FScript.append(TDialogAnswer{std::move(Answer)});
    }

    qsizetype PendingAnswers() const { return FScript.size(); }
    const QList<TQuestion> &Questions() const { return FQuestions; }
    void ClearQuestions() { FQuestions.clear(); }

    TMessageButton ShowMessage(TMessageKind Kind, const QString &Text, TMessageButtons Buttons,
                               const QString &Details) override;
    bool ExecuteFileDialog(TFileDialog &Dialog) override;
    bool InputQuery(const QString &Title, const QString &Label, QString &Value) override;
    int ExecuteDialog(QDialog &Dialog) override;
    QAction *ExecutePopupMenu(QMenu &Menu, const QPoint &Position) override;
    QString ClipboardText() override { return SystemClipboard ? FQt.ClipboardText() : Clipboard; }
    void SetClipboardText(const QString &Text) override
    {
        if (SystemClipboard)
            FQt.SetClipboardText(Text);
        else
            Clipboard = Text;
    }

    QString Clipboard;
    // Set: the system clipboard, reached through the program's own Qt prompter.
    bool SystemClipboard = false;

private:
    struct TFileAnswer
    {
        std::optional<QString> FileName;
    };
    struct TInputAnswer
    {
        std::optional<QString> Text;
    };
    struct TDialogAnswer
    {
        std::function<int(QDialog &)> Answer;
    };
    struct TPopupAnswer
    {
        int Index;
    };
    using TAnswer = std::variant<TMessageButton, TFileAnswer, TInputAnswer, TDialogAnswer, TPopupAnswer>;

    template <typename T> std::optional<T> NextAnswer(const TQuestion &Question);

    QList<TAnswer> FScript;
    QList<TQuestion> FQuestions;
    TQtPrompter FQt;
};
