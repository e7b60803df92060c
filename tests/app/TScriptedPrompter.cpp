// A question is matched against the first scripted answer only; answers are
// used up in the order they were written.
#include "TScriptedPrompter.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

// The buttons a box shows, in order. The last one is what ShowMessage falls back on when the
// script has no usable answer: No for YesNo, Cancel for YesNoCancel, Ok for a plain box.
QList<TMessageButton> Offered(TMessageButtons Buttons)
{
    switch (Buttons) {
    case TMessageButtons::YesNo:
        return {TMessageButton::Yes, TMessageButton::No};
    case TMessageButtons::YesNoCancel:
        return {TMessageButton::Yes, TMessageButton::No, TMessageButton::Cancel};
    // Ok shares the return below the switch, so the list has at least one button and constLast in
    // ShowMessage has something to return.
    case TMessageButtons::Ok:
        break;
    }
    return {TMessageButton::Ok};
}

} // namespace

// An answer left over means that a prompt the test counted on did not open, so it fails the test
// when the prompter goes.
TScriptedPrompter::~TScriptedPrompter()
{
    EXPECT_TRUE(FScript.isEmpty()) << FScript.size() << " scripted answer(s) were never asked for";
}

// T is the kind of answer the calling prompt takes. An answer of another kind is not skipped but
// stays at the front of the script, where the next prompt meets it again. The question is recorded
// before the check, so an unexpected one is in Questions() too.
template <typename T> std::optional<T> TScriptedPrompter::NextAnswer(const TQuestion &Question)
{
    FQuestions.append(Question);
    FQuestions.last().WaitCursorShown = QGuiApplication::overrideCursor() != nullptr;
    if (FScript.isEmpty() || !std::holds_alternative<T>(FScript.constFirst())) {
        ADD_FAILURE() << "Unexpected prompt: " << Question.Text.toStdString();
        return std::nullopt;
    }
    return std::get<T>(FScript.takeFirst());
}

TMessageButton TScriptedPrompter::ShowMessage(TMessageKind Kind, const QString &Text, TMessageButtons Buttons,
                                              const QString &Details)
{
    TQuestion Question{TQuestion::Message, Kind, Buttons, Text, Details, {}, false, {}};
    const std::optional<TMessageButton> Answer = NextAnswer<TMessageButton>(Question);
    const QList<TMessageButton> Buttonset = Offered(Buttons);
    if (!Answer)
        return Buttonset.constLast();
    // The answer has been taken from the script by now, so the next prompt goes on with the one
    // after it.
    if (!Buttonset.contains(*Answer)) {
        ADD_FAILURE() << "The scripted answer is not a button of the box: " << Text.toStdString();
        return Buttonset.constLast();
    }
    return *Answer;
}

bool TScriptedPrompter::ExecuteFileDialog(TFileDialog &Dialog)
{
    TQuestion Question{TQuestion::FileDialog,
                       TMessageKind::Information,
                       TMessageButtons::Ok,
                       Dialog.Title,
                       {},
                       Dialog,
                       false,
                       {}};
    const std::optional<TFileAnswer> Answer = NextAnswer<TFileAnswer>(Question);
    if (!Answer || !Answer->FileName)
        return false;
    // Several names for a dialog that takes many, one a line.
    Dialog.FileNames = Answer->FileName->split(QLatin1Char('\n'));
    // Splitting gives at least one entry, even for an empty name, so there is a first one. A
    // script text of two lines, a and b, gives both as FileNames and a as FileName.
    Dialog.FileName = Dialog.FileNames.constFirst();
    return true;
}

bool TScriptedPrompter::InputQuery(const QString &Title, const QString &Label, QString &Value)
{
    TQuestion Question{
        TQuestion::Input, TMessageKind::Information, TMessageButtons::Ok, Label, Title, {}, false, {}};
    const std::optional<TInputAnswer> Answer = NextAnswer<TInputAnswer>(Question);
    // Cancel leaves Value as it was; an empty text is an answer and does replace it.
    if (!Answer || !Answer->Text)
        return false;
    Value = *Answer->Text;
    return true;
}

int TScriptedPrompter::ExecuteDialog(QDialog &Dialog)
{
    TQuestion Question{TQuestion::ModalDialog,
                       TMessageKind::Information,
                       TMessageButtons::Ok,
                       Dialog.windowTitle(),
                       {},
                       {},
                       false,
                       {}};
    const std::optional<TDialogAnswer> Answer = NextAnswer<TDialogAnswer>(Question);
    if (!Answer)
        return QDialog::Rejected;
    // Shown as exec shows it, so its show handling runs and keys reach it.
    Dialog.show();
    const int Result = Answer->Answer(Dialog);
    Dialog.hide();
    return Result;
}

QAction *TScriptedPrompter::ExecutePopupMenu(QMenu &Menu, const QPoint &Position)
{
    QStringList Entries;
    // Separators and disabled entries get a line too, so a line's number is the index that
    // AnswerPopup takes.
    for (const QAction *Entry : Menu.actions())
        Entries << Entry->text();
    TQuestion Question{
        TQuestion::Popup, TMessageKind::Information, TMessageButtons::Ok, Entries.join(u'\n'), {}, {}, false,
        Position};
    const std::optional<TPopupAnswer> Answer = NextAnswer<TPopupAnswer>(Question);
    if (!Answer || Answer->Index < 0)
        return nullptr;
    if (Answer->Index >= Menu.actions().size()) {
        ADD_FAILURE() << "The popup has no entry " << Answer->Index;
        return nullptr;
    }
    // As QMenu::exec does: the chosen entry is triggered, then returned.
    QAction *Chosen = Menu.actions().at(Answer->Index);
    // A disabled entry is returned without being triggered.
    if (Chosen->isEnabled())
        Chosen->trigger();
    return Chosen;
}
