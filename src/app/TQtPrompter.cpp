// Qt's own boxes and dialogs behind the prompt interface. The box titles are
// the usual ones of their kind; the file dialogs confirm overwriting and
// accept only existing folders (and, for opening, existing files).
#include "TQtPrompter.h"

#include "TReportBox.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>

namespace {

// Title points to a string literal, so a TKindLook can be returned by value and nobody frees the
// text.
struct TKindLook
{
    QMessageBox::Icon Icon;
    const char *Title;
};

// Information leaves the switch by break and shares the final return, so a value outside the enum
// also gets the information look instead of an undefined result.
TKindLook LookOf(TMessageKind Kind)
{
    switch (Kind) {
    case TMessageKind::Error:
        return {QMessageBox::Critical, "Error"};
    case TMessageKind::Warning:
        return {QMessageBox::Warning, "Warning"};
    case TMessageKind::Confirmation:
        return {QMessageBox::Question, "Confirm"};
    case TMessageKind::Information:
        break;
    }
    return {QMessageBox::Information, "Information"};
}

// Translates the button set into Qt's flags. Ok shares the final return, so the box has at least
// one button whatever value comes in.
QMessageBox::StandardButtons QtButtons(TMessageButtons Buttons)
{
    switch (Buttons) {
    case TMessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case TMessageButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case TMessageButtons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

} // namespace

// Shows the text and waits for the answer. FParent is a QPointer: once the parent window is
// destroyed it reads as null, and the box opens without a parent.
TMessageButton TQtPrompter::ShowMessage(TMessageKind Kind, const QString &Text, TMessageButtons Buttons,
                                        const QString &Details)
{
    const TKindLook Look = LookOf(Kind);
    // The program separates lines with CR, as its texts are written; Qt's
    // boxes break lines at LF.
    QString Shown = Text;
    // CR LF must go first: "A\r\nB\rC" becomes "A\nB\nC", while replacing single CRs first would
    // turn the pair into two line breaks.
    Shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // IsLong counts LF, so it has to see the converted text. The report box offers just OK, so a
    // question stays in the message box however long it is.
    if (Buttons == TMessageButtons::Ok && TReportBox::IsLong(Shown)) {
        TReportBox Report(Look.Icon, QString::fromLatin1(Look.Title), Shown, FParent);
        Report.exec();
        return TMessageButton::Ok;
    }
    QMessageBox Box(Look.Icon, QString::fromLatin1(Look.Title), Shown, QtButtons(Buttons), FParent);
    if (!Details.isEmpty())
        Box.setDetailedText(Details);
    // Escape and the window's close button answer No here. For YesNoCancel Qt picks the Cancel
    // button itself.
    if (Buttons == TMessageButtons::YesNo)
        Box.setEscapeButton(QMessageBox::No);
    switch (Box.exec()) {
    case QMessageBox::Yes:
        return TMessageButton::Yes;
    case QMessageBox::No:
        return TMessageButton::No;
    case QMessageBox::Cancel:
        return TMessageButton::Cancel;
    // QMessageBox::Ok has no case of its own and ends here, as Ok for an Ok box. In the other sets
    // an unexpected result counts as Cancel, so it is not taken for consent.
    default:
        return Buttons == TMessageButtons::Ok ? TMessageButton::Ok : TMessageButton::Cancel;
    }
}

bool TQtPrompter::ExecuteFileDialog(TFileDialog &Dialog)
{
    QFileDialog Box(FParent, Dialog.Title, QString(), Dialog.Filter);
    const bool Saving = Dialog.Mode == TFileDialog::Save;
    Box.setAcceptMode(Saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    Box.setFileMode(Saving                                 ? QFileDialog::AnyFile
                    : Dialog.Mode == TFileDialog::OpenMany ? QFileDialog::ExistingFiles
                                                           : QFileDialog::ExistingFile);
    Box.setDefaultSuffix(Dialog.DefaultSuffix);
    // The name chosen last is an absolute path from selectedFiles, so selecting it also opens its
    // folder.
    if (!Dialog.FileName.isEmpty())
        Box.selectFile(Dialog.FileName);
    if (Box.exec() != QDialog::Accepted || Box.selectedFiles().isEmpty())
        return false;
    // Dialog is written only after a successful choice, so cancelling keeps the earlier names. The
    // check above guarantees an entry for constFirst.
    Dialog.FileNames = Box.selectedFiles();
    Dialog.FileName = Dialog.FileNames.constFirst();
    return true;
}

// Value changes only on OK; after a cancel the caller still has its initial text.
bool TQtPrompter::InputQuery(const QString &Title, const QString &Label, QString &Value)
{
    QInputDialog Box(FParent);
    SetUpInputDialog(Box, Title, Label, Value);
    if (Box.exec() != QDialog::Accepted)
        return false;
    Value = Box.textValue();
    return true;
}

void TQtPrompter::SetUpInputDialog(QInputDialog &Box, const QString &Title, const QString &Label,
                                   const QString &Value)
{
    Box.setWindowTitle(Title);
    Box.setLabelText(Label);
    Box.setTextValue(Value);
    // Asking for a button text lays the box out, so its buttons exist from here on.
    const QString OkText = Box.okButtonText();
    // The edit is named by its label already.
    if (auto *Edit = Box.findChild<QLineEdit *>())
        Edit->setAccessibleDescription(Title);
    // The buttons are told apart by their text: the one that equals OkText takes the entry,
    // another one is described as closing the box.
    for (QPushButton *Button : Box.findChildren<QPushButton *>())
        Button->setAccessibleDescription(Button->text() == OkText
                                             ? QStringLiteral("Takes the entry")
                                             : QStringLiteral("Closes the box without an answer"));
}

int TQtPrompter::ExecuteDialog(QDialog &Dialog)
{
    return Dialog.exec();
}

QAction *TQtPrompter::ExecutePopupMenu(QMenu &Menu, const QPoint &Position)
{
    return Menu.exec(Position);
}

QString TQtPrompter::ClipboardText()
{
    // The clipboard owns the mime data, so it is read at once and neither kept nor deleted.
    const QMimeData *Data = QGuiApplication::clipboard()->mimeData();
    if (Data == nullptr || !Data->hasText())
        return QString();
    return Data->text();
}

void TQtPrompter::SetClipboardText(const QString &Text)
{
    QGuiApplication::clipboard()->setText(Text);
}
