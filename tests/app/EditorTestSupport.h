// Fixture of the translation editor and navigation tests: the main window
// with the system clipboard reached through the program's own Qt prompter,
// and helpers that name tree rows by group and position (-1 for the group
// row itself).
#pragma once

#include "AppTestSupport.h"
#include "TRichEdit.h"

#include <QTreeView>

struct TRow
{
    int Group;
    int Row; // -1: the group row
    bool operator==(const TRow &) const = default;
};
std::ostream &operator<<(std::ostream &Stream, const TRow &Row);

class TEditorWindowTest : public TMainformTest
{
protected:
    void SetUp() override;

    // Open the project through File > Open; the questions asked start afresh.
    void Open(const std::vector<TTestString> &Strings);
    void OpenSizes(std::initializer_list<int> Sizes);
    // Focuses a row the way a click does: selected and current.
    void Focus(TRow Row);
    TRow Focused() const;
    QModelIndex Index(TRow Row) const;
    TLngItem &Record(int Group, int Row) const { return *Form->DB().GetValue(Group, Row); }

    TRichEdit *DefaultEdit() const { return Child<TRichEdit>("DefaultEdit"); }
    TRichEdit *TranslationEdit() const { return Child<TRichEdit>("TranslationEdit"); }
    QString Clipboard() const;
    void SetClipboard(const QString &Text) const;
};
