// The suggestions for the focused string, above the editors: up to five
// translations of alike native texts, best first, each with its score, how
// its native text differs from the focused one (removed words struck
// through, inserted ones underlined) and where it comes from. A click, Return
// on a row or Ctrl+1 ... Ctrl+5 (the window's) choose one.
#pragma once

#include "operations/MemoryIndex.h"

#include <QFrame>

#include <vector>

class QLabel;
class QVBoxLayout;

class TSuggestionsPanel : public QFrame
{
    Q_OBJECT

public:
    static constexpr int MaxShown = 5;

    explicit TSuggestionsPanel(QWidget *Parent = nullptr);

    // Suggestions for the native text Native; none says so.
    void ShowSuggestions(const QString &Native, std::vector<TSuggestion> Suggestions);
    // No suggestions to look for, and why ("No string is focused.").
    void ShowNote(const QString &Note);
    int Count() const { return int(FSuggestions.size()); }
    // The native text the suggestions are for.
    const QString &Current() const { return FCurrent; }
    const TSuggestion &At(int Index) const { return FSuggestions[size_t(Index)]; }
    // What a row says, as a screen reader reads it.
    QString RowText(int Index) const;

    // "92 %", "100 % with substitutions"
    static QString ScoreText(const TMatchScore &Score);
    // Native against Current word by word, as rich text.
    static QString DifferenceHtml(const QString &Native, const QString &Current);

signals:
    void Chosen(int Index);

private:
    QLabel *NewRow(int Index, const QString &Current);

    std::vector<TSuggestion> FSuggestions;
    // The focused string's native text.
    QString FCurrent;
    QLabel *FTitle = nullptr;
    QLabel *FNote = nullptr;
    QVBoxLayout *FRows = nullptr;
    std::vector<QLabel *> FRowLabels;
};
