// Bold keywords in an editor: "#PARA" in any letter case, "&", "%" and the
// double quotation mark; and, where a finder is given, unknown words with
// the spelling underline. The bold lives in the text layout, never in the
// document, so it follows the keywords exactly as the text changes, nothing
// of it is stored, and the editor's undo history holds only real edits.
//
// Works as a syntax highlighter does, on the blocks each change touches, but
// costs nothing per character of a block without keywords: a general
// highlighter keeps a format for every character, which made loading a text
// of megabytes take a tenth of a second.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringView>
#include <QTextCharFormat>
#include <functional>
#include <vector>

class QTextBlock;
class QTextDocument;

struct TKeywordRange
{
    int Start;
    int Length;
    bool operator==(const TKeywordRange &) const = default;
};

// Where the keywords stand in Text, left to right; "#PARA" compares under
// ASCII case folding, the others exactly.
std::vector<TKeywordRange> KeywordRanges(QStringView Text);

class TKeywordHighlighter : public QObject
{
    Q_OBJECT

public:
    // Follows Document's changes from now on; a child of the document.
    explicit TKeywordHighlighter(QTextDocument *Document);

    // Switching re-formats the whole document at once.
    void SetActive(bool Active);
    // The unknown words of a block's text; none when Finder is empty.
    using TWordFinder = std::function<std::vector<TKeywordRange>(QStringView BlockText)>;
    void SetWordFinder(TWordFinder Finder);
    // What the finder knows changed (a dictionary loaded, a word added).
    void Refresh() { FormatAll(); }

private:
    void Reformat(int From, int CharsRemoved, int CharsAdded);
    void FormatBlock(const QTextBlock &Block);
    void FormatAll();

    QPointer<QTextDocument> FDocument;
    QTextCharFormat FBold;
    QTextCharFormat FUnknown;
    TWordFinder FFinder;
    bool FActive = true;
    bool FFormatting = false;
};
