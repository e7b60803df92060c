// Bold keywords in an editor: "#PARA" in any letter case, "&", "%" and the
// double quotation mark. The bold lives in the text layout, never in the
// document, so it follows the keywords exactly as the text changes, nothing
// of it is stored, and the editor's undo history holds only real edits.
#pragma once

#include <QStringView>
#include <QSyntaxHighlighter>
#include <vector>

struct TKeywordRange
{
    int Start;
    int Length;
    bool operator==(const TKeywordRange &) const = default;
};

// Where the keywords stand in Text, left to right; "#PARA" compares under
// ASCII case folding, the others exactly.
std::vector<TKeywordRange> KeywordRanges(QStringView Text);

class TKeywordHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit TKeywordHighlighter(QTextDocument *Document);

    bool IsActive() const { return FActive; }
    // Switching re-formats the whole document at once.
    void SetActive(bool Active);

protected:
    void highlightBlock(const QString &Text) override;

private:
    bool FActive = true;
};
