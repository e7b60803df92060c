// Each block a change touches is scanned once, so a keystroke costs work in
// proportion to its block, not to the text or the project.
#include "TKeywordHighlighter.h"

#include "model/AsciiText.h"

#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

std::vector<TKeywordRange> KeywordRanges(QStringView Text)
{
    std::vector<TKeywordRange> Ranges;
    for (qsizetype Position = 0; Position < Text.size(); ++Position) {
        const char16_t C = Text[Position].unicode();
        if (C == u'&' || C == u'%' || C == u'"')
            Ranges.push_back({int(Position), 1});
        else if (C == u'#' && StartsWithAsciiFolded(Text.sliced(Position), u"#PARA"))
            Ranges.push_back({int(Position), 5});
    }
    return Ranges;
}

TKeywordHighlighter::TKeywordHighlighter(QTextDocument *Document) : QObject(Document), FDocument(Document)
{
    FBold.setFontWeight(QFont::Bold);
    FUnknown.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    FUnknown.setUnderlineColor(Qt::red);
    connect(Document, &QTextDocument::contentsChange, this, &TKeywordHighlighter::Reformat);
    FormatAll();
}

void TKeywordHighlighter::SetActive(bool Active)
{
    if (Active == FActive)
        return;
    FActive = Active;
    FormatAll();
}

void TKeywordHighlighter::SetWordFinder(TWordFinder Finder)
{
    FFinder = std::move(Finder);
    FormatAll();
}

void TKeywordHighlighter::FormatAll()
{
    if (FDocument)
        Reformat(0, 0, FDocument->characterCount());
}

// The blocks from the one holding From to the one holding the change's end;
// a removal may have joined the block after it.
void TKeywordHighlighter::Reformat(int From, int CharsRemoved, int CharsAdded)
{
    if (FFormatting || !FDocument)
        return;
    const QScopedValueRollback Guard(FFormatting, true);
    QTextBlock Block = FDocument->findBlock(From);
    const QTextBlock Last = FDocument->findBlock(From + CharsAdded + (CharsRemoved > 0 ? 1 : 0));
    const int End = Last.isValid() ? Last.position() + Last.length() : FDocument->characterCount();
    for (; Block.isValid() && Block.position() < End; Block = Block.next())
        FormatBlock(Block);
}

// The layout's formats are set only when they change; an input method's
// preedit formats stay as they are.
void TKeywordHighlighter::FormatBlock(const QTextBlock &Block)
{
    QTextLayout *const Layout = Block.layout();
    if (!Layout)
        return;
    QList<QTextLayout::FormatRange> Ranges;
    const int PreeditStart = Layout->preeditAreaPosition();
    const int PreeditLength = int(Layout->preeditAreaText().size());
    if (PreeditLength > 0)
        for (const QTextLayout::FormatRange &Range : Layout->formats())
            if (Range.start >= PreeditStart && Range.start + Range.length <= PreeditStart + PreeditLength)
                Ranges.append(Range);
    const QString Text = Block.text();
    if (FActive)
        for (const TKeywordRange &Range : KeywordRanges(Text))
            Ranges.append({Range.Start, Range.Length, FBold});
    if (FFinder)
        for (const TKeywordRange &Range : FFinder(Text))
            Ranges.append({Range.Start, Range.Length, FUnknown});
    if (Layout->formats() == Ranges)
        return;
    Layout->setFormats(Ranges);
    FDocument->markContentsDirty(Block.position(), Block.length());
}
