// Each block (an editor's text is one block unless a drop brought line
// breaks in) is scanned once per change, so a keystroke costs work in
// proportion to the text, not to the project.
#include "TKeywordHighlighter.h"

#include "model/AsciiText.h"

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

TKeywordHighlighter::TKeywordHighlighter(QTextDocument *Document) : QSyntaxHighlighter(Document)
{
}

void TKeywordHighlighter::SetActive(bool Active)
{
    if (Active == FActive)
        return;
    FActive = Active;
    rehighlight();
}

void TKeywordHighlighter::highlightBlock(const QString &Text)
{
    if (!FActive)
        return;
    QTextCharFormat Bold;
    Bold.setFontWeight(QFont::Bold);
    for (const TKeywordRange &Range : KeywordRanges(Text))
        setFormat(Range.Start, Range.Length, Bold);
}
