/*
 * Fills a scrolled column with one row per suggestion, each row knowing its place in the stored
 * list. ShowSuggestions is the one path by which the list, the focused native text and the row
 * labels change, and they change together; ShowNote takes the same path with an empty list and
 * then sets its own wording. A click or key press on a row ends as the Chosen signal with the
 * row's index, and the panel itself changes no translation.
 */
#include "TSuggestionsPanel.h"

#include "model/ParaMarkers.h"
#include "operations/WordDiff.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A row is chosen by a click, or by Return or Space when it has the focus.
class TSuggestionRow : public QLabel
{
public:
    TSuggestionRow(std::function<void()> Choose) : FChoose(std::move(Choose))
    {
        // Set outright, so Qt does not guess the format from the text; whatever goes into a row
        // must therefore be escaped first.
        setTextFormat(Qt::RichText);
        // Focus by Tab as well as by click, so that the keys handled below can reach a row.
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setFrameShape(QFrame::StyledPanel);
        setMargin(2);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *Event) override
    {
        QLabel::mouseReleaseEvent(Event);
        // The release counts only while the pointer is still over the row, so a press can be
        // called off by dragging away before letting go.
        if (rect().contains(Event->position().toPoint()))
            FChoose();
    }
    void keyPressEvent(QKeyEvent *Event) override
    {
        if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter || Event->key() == Qt::Key_Space)
            FChoose();
        else
            QLabel::keyPressEvent(Event);
    }

private:
    std::function<void()> FChoose;
};

// The breaks become visible markers first, then the HTML characters are escaped: a text such as
// "a<b" shows as it is and is not read as a tag.
QString Shown(const QString &Stored)
{
    return BreaksToParaMarkers(Stored).toHtmlEscaped();
}

QString SourceText(const TSuggestion &Suggestion)
{
    switch (Suggestion.Source) {
    case TSuggestionSource::Merge:
        return u"before the merge, in %1"_s.arg(Suggestion.Group);
    case TSuggestionSource::Project:
        return u"this project, %1"_s.arg(Suggestion.Group);
    // Memory leaves the switch for the last return, the only one that names the project too. The
    // result is plain text, which NewRow escapes.
    case TSuggestionSource::Memory:
        break;
    }
    return u"memory, %1 / %2"_s.arg(Suggestion.Project, Suggestion.Group);
}

} // namespace

TSuggestionsPanel::TSuggestionsPanel(QWidget *Parent) : QFrame(Parent)
{
    setObjectName(u"SuggestionsPanel"_s);
    setAccessibleName(u"Suggestions"_s);
    FTitle = new QLabel(u"Suggestions"_s);
    FTitle->setObjectName(u"SuggestionsTitle"_s);
    FNote = new QLabel;
    FNote->setObjectName(u"SuggestionsNote"_s);
    FNote->setFocusPolicy(Qt::NoFocus);
    auto *Rows = new QWidget;
    FRows = new QVBoxLayout(Rows);
    FRows->setContentsMargins(0, 0, 0, 0);
    FRows->setSpacing(2);
    FRows->addWidget(FNote);
    // The stretch stays last and takes the spare height, so the rows and the note keep to the top.
    FRows->addStretch(1);
    auto *Scroll = new QScrollArea;
    Scroll->setObjectName(u"SuggestionsScroll"_s);
    Scroll->setWidget(Rows);
    Scroll->setWidgetResizable(true);
    Scroll->setFrameShape(QFrame::NoFrame);
    Scroll->setFocusPolicy(Qt::NoFocus);
    auto *Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(2, 2, 2, 2);
    Layout->setSpacing(2);
    Layout->addWidget(FTitle);
    Layout->addWidget(Scroll, 1);
    // Comes last because it works on FRows, FNote and FTitle, which must exist by then.
    ShowNote(u"No string is focused."_s);
}

QString TSuggestionsPanel::ScoreText(const TMatchScore &Score)
{
    // A match by substitution shows a fixed 100 whatever Percent holds.
    if (Score.Kind == TMatchKind::Substituted)
        return u"100 % with substitutions"_s;
    return u"%1 %"_s.arg(Score.Percent);
}

// Removed: words only the suggestion's native text has; inserted: words only
// the focused string has.
QString TSuggestionsPanel::DifferenceHtml(const QString &Native, const QString &Current)
{
    QString Html;
    // Points into Pieces, which must therefore not change during the loop.
    const TWordPiece *Before = nullptr;
    const std::vector<TWordPiece> Pieces = WordDiff(Native, Current);
    for (const TWordPiece &Piece : Pieces) {
        // Escaped here, so the only tags in the result are the marks added below. A removed "file"
        // followed by an inserted "folder" gives a struck "file", a thin space and an underlined
        // "folder"; had the removed piece ended in a blank, no thin space would be added.
        const QString Text = Shown(Piece.Text);
        // A word replaced by another: a thin space keeps the two apart.
        if (Before != nullptr && Before->Kind == TWordPiece::Removed && Piece.Kind == TWordPiece::Inserted &&
            !Before->Text.isEmpty() && !Before->Text.back().isSpace())
            Html += u"\u2009"_s;
        Before = &Piece;
        if (Piece.Kind == TWordPiece::Removed)
            Html += u"<s style=\"color:#b00000\">%1</s>"_s.arg(Text);
        else if (Piece.Kind == TWordPiece::Inserted)
            Html += u"<u style=\"color:#006000\">%1</u>"_s.arg(Text);
        else
            Html += Text;
    }
    return Html;
}

void TSuggestionsPanel::ShowNote(const QString &Note)
{
    // This must come first: it removes the old rows, empties FCurrent and writes the default note,
    // which the next line replaces.
    ShowSuggestions(QString(), {});
    FNote->setText(Note);
    FNote->setAccessibleName(Note);
}

void TSuggestionsPanel::ShowSuggestions(const QString &Native, std::vector<TSuggestion> Suggestions)
{
    // Deleting a label also takes it out of the layout, so the note is back at index 0 before new
    // rows are inserted.
    for (QLabel *Row : FRowLabels)
        delete Row;
    FRowLabels.clear();
    // Drops the tail and keeps the order: of eight suggestions the first five stay, and the title
    // then says "Suggestions (5)".
    if (Suggestions.size() > size_t(MaxShown))
        Suggestions.resize(size_t(MaxShown));
    // List and native text are stored before any row is built, because Count, At and RowText read
    // them from the members.
    FSuggestions = std::move(Suggestions);
    FCurrent = Native;
    for (int I = 0; I < Count(); ++I) {
        FRowLabels.push_back(NewRow(I, Native));
        FRows->insertWidget(I, FRowLabels.back());
    }
    FNote->setVisible(FSuggestions.empty());
    FNote->setText(u"No suggestions."_s);
    FTitle->setText(FSuggestions.empty() ? u"Suggestions"_s : u"Suggestions (%1)"_s.arg(Count()));
}

// The difference in words, for those who cannot see the marks.
QString TSuggestionsPanel::RowText(int Index) const
{
    // At does not check its argument, so Index must lie between 0 and Count() - 1.
    const TSuggestion &S = At(Index);
    QStringList Removed, Inserted;
    // Each changed piece is trimmed and the pieces are joined by one blank, so "old " and "file "
    // read as "old file".
    for (const TWordPiece &Piece : WordDiff(S.Native, FCurrent))
        if (Piece.Kind != TWordPiece::Same)
            (Piece.Kind == TWordPiece::Removed ? Removed : Inserted)
                << BreaksToParaMarkers(Piece.Text).trimmed();
    // All five values go into one arg call, which fills the places in a single pass: a "%1" inside
    // a translation stays text and is not replaced by a later value.
    QString Text = u"Ctrl+%1: %2, %3. Translation: %4. Its native text: %5"_s.arg(
        QString::number(Index + 1), ScoreText(S.Score), SourceText(S), BreaksToParaMarkers(S.Translation),
        BreaksToParaMarkers(S.Native));
    if (!Removed.isEmpty())
        Text += u". Not in this string: "_s + Removed.join(u' ');
    if (!Inserted.isEmpty())
        Text += u". Only in this string: "_s + Inserted.join(u' ');
    return Text;
}

QLabel *TSuggestionsPanel::NewRow(int Index, const QString &Current)
{
    const TSuggestion &S = At(Index);
    // The index stays right because the rows are rebuilt whenever the list is replaced. The row
    // gets its parent when the caller inserts it into the layout.
    auto *Row = new TSuggestionRow([this, Index] { emit Chosen(Index); });
    Row->setObjectName(u"SuggestionRow%1"_s.arg(Index + 1));
    // Shown and DifferenceHtml return text already escaped; the score and the source are plain and
    // are escaped here, so nothing is escaped twice.
    Row->setText(u"<b>Ctrl+%1</b>&nbsp;&nbsp;<b>%2</b>&nbsp;&nbsp;%3<br><small>%4 &mdash; %5</small>"_s.arg(
        QString::number(Index + 1), ScoreText(S.Score).toHtmlEscaped(), Shown(S.Translation),
        DifferenceHtml(S.Native, Current), SourceText(S).toHtmlEscaped()));
    // Replaces the marked-up label text for screen readers with plain sentences.
    Row->setAccessibleName(RowText(Index));
    Row->setToolTip(Row->accessibleName());
    return Row;
}
