// The two text editors of the editor panel. A paragraph break is typed as the
// #PARA marker, so Enter inserts nothing; pasted or dropped text arrives as
// plain text, because only the editor's own highlighting may format it, and
// in the form the editor stores (PastedText), so what it shows is what is kept. Ctrl+C and
// Ctrl+X act on a selection, Ctrl+V inserts at the caret of an editable
// editor; otherwise the keys belong to the window's Cut, Copy and Paste, which
// work on the whole translation.
#pragma once

#include "TKeywordHighlighter.h"

#include <QTextEdit>

class TRichEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit TRichEdit(QWidget *Parent = nullptr);

    // Bold keywords on or off; switching re-formats the shown text.
    void HighlightKeywords(bool On);
    // Unknown words underlined as the finder finds them in each block.
    void SetWordFinder(std::function<std::vector<TKeywordRange>(QStringView BlockText)> Finder);
    void RefreshHighlighting();
    // Shows Text in place of the editor's text and history.
    void LoadText(const QString &Text);
    // Replaces the whole text as one step the user can undo.
    void ReplaceText(const QString &Text);
    // The text as typed: unlike toPlainText, no-break spaces and line
    // separators stay as they are; only paragraph ends become LF.
    QString PlainText() const;

    // Text from outside as the editor shows and stores it: a CR (alone or
    // before an LF) becomes the #PARA marker, any other line or paragraph
    // break is dropped.
    static QString PastedText(const QString &Text);
    // A stored text as other programs take it: the platform's line end for
    // each paragraph break.
    static QString CopiedText(const QString &Stored);

    // The longest text the editor lays out as one block; longer texts get a
    // line break (which the stored form drops) after a blank about this often.
    static constexpr qsizetype LayoutBlockLength = 10000;
    // Text with the line breaks that keep each of its blocks short.
    static QString InLayoutBlocks(const QString &Text);

    // The keys the window's Cut, Copy and Paste commands own.
    static bool IsWindowClipboardKey(const QKeyEvent *Event);
    // Those of them the editor takes for itself: copy or cut with a
    // selection, paste where it can be typed in.
    bool OwnsClipboardKey(const QKeyEvent *Event) const;
    // A selection as other programs take it: a whole #PARA marker becomes
    // the platform's line end.
    static QString CopiedSelection(const QString &Selected);

protected:
    bool event(QEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    bool canInsertFromMimeData(const QMimeData *Source) const override;
    void insertFromMimeData(const QMimeData *Source) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    TKeywordHighlighter *FHighlighter;
};
