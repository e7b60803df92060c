// Enter and Return are swallowed here rather than in an event filter so that
// no line break reaches the document by any key path of QTextEdit.
#include "TRichEdit.h"

#include <QKeyEvent>
#include <QMimeData>

TRichEdit::TRichEdit(QWidget *Parent) : QTextEdit(Parent)
{
    setAcceptRichText(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
}

void TRichEdit::keyPressEvent(QKeyEvent *Event)
{
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        Event->accept();
        return;
    }
    QTextEdit::keyPressEvent(Event);
}

bool TRichEdit::canInsertFromMimeData(const QMimeData *Source) const
{
    return Source->hasText();
}

void TRichEdit::insertFromMimeData(const QMimeData *Source)
{
    if (Source->hasText())
        insertPlainText(Source->text());
}
