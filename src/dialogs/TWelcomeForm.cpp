/*
 * Shows the fixed notes in a read-only memo that is measured to fit them, inside a window that
 * cannot be resized. The check box is the only state: the caller sets it before showing the dialog
 * and reads it afterwards, as nothing is stored here.
 */
#include "TWelcomeForm.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QVBoxLayout>

// The texts stand as translators have always read them, spelling included.
const QStringList TWelcomeForm::Notes = {
    QStringLiteral("Welcome to the Korlane Language Editor."),
    QString(),
    QString(),
    QStringLiteral("Here are some important notes for using this language editor:"),
    QString(),
    QStringLiteral(
        "- In some strings there are blanks at the beginning or at the end. Please don't remove these "),
    QStringLiteral("  blanks"),
    QStringLiteral("- With the instruction #PARA you can add a new paragraph"),
    QStringLiteral("- Dont't forget to customize the settings in the properties dialog. Those are relevant"),
    QStringLiteral("- While translating, it is usefull to delete the Plugin Cache on each Brushloom start"),
    QString(),
    QStringLiteral("Some entry are colored. Each color has a meaning:"),
    QStringLiteral("- Blue: Strings for the Pro version of Brushloom. Please translate them too"),
    QStringLiteral("- Green: New strings by the merge command"),
};

TWelcomeForm::TWelcomeForm(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("WelcomeForm"));
    setWindowTitle(QStringLiteral("Welcome"));
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setAccessibleName(QStringLiteral("Welcome notes"));
    Memo->setAccessibleDescription(QStringLiteral("Notes on using the editor, read only"));
    Memo->setReadOnly(true);
    // Without wrapping each note stays on one line, which the measuring below counts on.
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setPlainText(Notes.join(QLatin1Char('\n')));
    // A changed copy of the palette is set back, giving the memo the window's background so that
    // it does not look like a field to type in.
    QPalette Colours = Memo->palette();
    Colours.setColor(QPalette::Base, palette().color(QPalette::Window));
    Memo->setPalette(Colours);
    // Room for every line without scrolling.
    const QFontMetrics Metrics(Memo->font());
    int Widest = 0;
    for (const QString &Line : Notes)
        Widest = qMax(Widest, Metrics.horizontalAdvance(Line));
    // The 14 notes count as 15 lines: at a line spacing of 17 pixels the height is 15 * 17 + 16 =
    // 271. The extra width and height leave room for the frame and margins, so a longer or an
    // added note needs no change here.
    Memo->setMinimumSize(Widest + 40, Metrics.lineSpacing() * (int(Notes.size()) + 1) + 16);

    ShowWelcomeBox = new QCheckBox(QStringLiteral("Dont't show this dialog at startup"), this);
    ShowWelcomeBox->setObjectName(QStringLiteral("ShowWelcomeBox"));
    ShowWelcomeBox->setAccessibleDescription(
        QStringLiteral("Keeps these notes from showing when the editor starts"));

    auto *Layout = new QVBoxLayout(this);
    Layout->addWidget(Memo);
    Layout->addWidget(ShowWelcomeBox);
    // Holds the window at the layout's size hint, so the memo's minimum size decides how large the
    // dialog becomes.
    Layout->setSizeConstraint(QLayout::SetFixedSize);
    // Set before the dialog is shown, since changing window flags hides a visible widget.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
}

bool TWelcomeForm::DontShowAtStartup() const
{
    return ShowWelcomeBox->isChecked();
}

void TWelcomeForm::SetDontShowAtStartup(bool DontShow)
{
    ShowWelcomeBox->setChecked(DontShow);
}
