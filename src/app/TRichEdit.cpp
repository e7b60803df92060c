// Enter and Return are swallowed here rather than in an event filter so that
// no line break reaches the document by any key path of QTextEdit. The
// clipboard keys are refused at the shortcut-override stage, which lets the
// window's shortcuts run; should those be disabled, the key still does nothing.
// Those the editor owns are taken at that stage, ahead of the window's.
#include "TRichEdit.h"

#include "TKeywordHighlighter.h"
#include "model/ParaMarkers.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

TRichEdit::TRichEdit(QWidget *Parent) : QTextEdit(Parent), FHighlighter(new TKeywordHighlighter(document()))
{
    setAcceptRichText(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
}

void TRichEdit::SetWordFinder(std::function<std::vector<TKeywordRange>(QStringView BlockText)> Finder)
{
    FHighlighter->SetWordFinder(std::move(Finder));
}

void TRichEdit::RefreshHighlighting()
{
    FHighlighter->Refresh();
}

void TRichEdit::HighlightKeywords(bool On)
{
    FHighlighter->SetActive(On);
}

void TRichEdit::LoadText(const QString &Text)
{
    setPlainText(InLayoutBlocks(Text));
}

void TRichEdit::ReplaceText(const QString &Text)
{
    QTextCursor Cursor(document());
    Cursor.select(QTextCursor::Document);
    Cursor.insertText(InLayoutBlocks(Text));
}

QString TRichEdit::PlainText() const
{
    QString Text = document()->toRawText();
    Text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return Text;
}

QString TRichEdit::PastedText(const QString &Text)
{
    QString Out = Text;
    Out.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    Out.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    Out.replace(QChar::ParagraphSeparator, QLatin1Char('\r'));
    return BreaksToParaMarkers(Out);
}

QString TRichEdit::CopiedText(const QString &Stored)
{
#ifdef Q_OS_WIN
    const QLatin1String LineEnd("\r\n");
#else
    const QLatin1String LineEnd("\n");
#endif
    return QString(Stored).replace(QLatin1Char('\r'), LineEnd);
}

// The editor lays out a changed block whole, and a block of megabytes takes
// seconds. Breaking after a blank keeps the lines where wrapping would put
// them, nearly; a text without blanks is broken between two characters.
QString TRichEdit::InLayoutBlocks(const QString &Text)
{
    if (Text.size() <= LayoutBlockLength)
        return Text;
    QString Out;
    Out.reserve(Text.size() + Text.size() / (LayoutBlockLength / 2) + 1);
    qsizetype Start = 0;
    while (Text.size() - Start > LayoutBlockLength) {
        const QStringView Block = QStringView(Text).sliced(Start, LayoutBlockLength);
        const qsizetype Break = Block.lastIndexOf(QLatin1Char('\n'));
        qsizetype Cut = Break;
        if (Cut < 0) {
            const qsizetype Blank = Block.lastIndexOf(QLatin1Char(' '));
            Cut = Blank >= LayoutBlockLength / 2 ? Blank + 1 : LayoutBlockLength;
            while (Cut > 1 && (Text[Start + Cut].isLowSurrogate() || Text[Start + Cut].isMark()))
                --Cut;
        } else {
            ++Cut;
        }
        Out += Block.first(Cut);
        if (Break < 0)
            Out += QLatin1Char('\n');
        Start += Cut;
    }
    Out += QStringView(Text).sliced(Start);
    return Out;
}

bool TRichEdit::IsWindowClipboardKey(const QKeyEvent *Event)
{
    if (Event->modifiers() != Qt::ControlModifier)
        return false;
    return Event->key() == Qt::Key_X || Event->key() == Qt::Key_C || Event->key() == Qt::Key_V;
}

// Cut in the read-only editor is taken and does nothing: the window's Cut
// would empty a translation the translator cannot see selected.
bool TRichEdit::OwnsClipboardKey(const QKeyEvent *Event) const
{
    if (!IsWindowClipboardKey(Event))
        return false;
    if (Event->key() == Qt::Key_V)
        return !isReadOnly();
    return textCursor().hasSelection();
}

QString TRichEdit::CopiedSelection(const QString &Selected)
{
    QString Text = Selected;
    Text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return CopiedText(ParaMarkersToBreaks(Text));
}

bool TRichEdit::event(QEvent *Event)
{
    if (Event->type() == QEvent::ShortcutOverride && IsWindowClipboardKey(static_cast<QKeyEvent *>(Event))) {
        const bool Owned = OwnsClipboardKey(static_cast<QKeyEvent *>(Event));
        Event->setAccepted(Owned);
        return true;
    }
    return QTextEdit::event(Event);
}

void TRichEdit::keyPressEvent(QKeyEvent *Event)
{
    Event->accept();
    if (OwnsClipboardKey(Event)) {
        if (Event->key() == Qt::Key_C)
            copy();
        else if (Event->key() == Qt::Key_V)
            paste();
        else if (!isReadOnly())
            cut();
        return;
    }
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter || IsWindowClipboardKey(Event))
        return;
    QTextEdit::keyPressEvent(Event);
}

QMimeData *TRichEdit::createMimeDataFromSelection() const
{
    auto *Data = new QMimeData;
    Data->setText(CopiedSelection(textCursor().selectedText()));
    return Data;
}

bool TRichEdit::canInsertFromMimeData(const QMimeData *Source) const
{
    return Source->hasText();
}

void TRichEdit::insertFromMimeData(const QMimeData *Source)
{
    if (Source->hasText())
        insertPlainText(InLayoutBlocks(PastedText(Source->text())));
}
