// Fixture of the translation editor and navigation tests: the main window on
// the offscreen platform with scripted answers, the system clipboard reached
// through the program's own Qt prompter, and helpers that name tree rows by
// group and position (-1 for the group row itself).
#pragma once

#include "AppTestSupport.h"
#include "TQtPrompter.h"
#include "TRichEdit.h"

#include <QTreeView>

// Scripted boxes and dialogs, but the real clipboard.
class TClipboardPrompter : public TScriptedPrompter
{
public:
    QString ClipboardText() override { return FQt.ClipboardText(); }
    void SetClipboardText(const QString &Text) override { FQt.SetClipboardText(Text); }

private:
    TQtPrompter FQt;
};

struct TRow
{
    int Group;
    int Row; // -1: the group row
    bool operator==(const TRow &) const = default;
};
std::ostream &operator<<(std::ostream &Stream, const TRow &Row);

class TEditorWindowTest : public ::testing::Test
{
protected:
    void SetUp() override;
    // A window that starts with the given stored preferences (name, "1"/"0").
    void RecreateForm(std::initializer_list<std::pair<const char *, const char *>> Settings = {});

    // Open the project through File > Open; the questions asked start afresh.
    void Open(const std::vector<TTestString> &Strings);
    void OpenSizes(std::initializer_list<int> Sizes);
    void Trigger(const char *Name);
    // Focuses Target (the window when null) and presses Key there.
    void PressKey(QWidget *Target, Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::ControlModifier);
    // Focuses a row the way a click does: selected and current.
    void Focus(TRow Row);
    TRow Focused() const;
    QModelIndex Index(TRow Row) const;
    TLngItem &Record(int Group, int Row) const { return *Form->DB().GetValue(Group, Row); }

    QTreeView *Tree() const { return Child<QTreeView>("DBView"); }
    TRichEdit *DefaultEdit() const { return Child<TRichEdit>("DefaultEdit"); }
    TRichEdit *TranslationEdit() const { return Child<TRichEdit>("TranslationEdit"); }
    QString Clipboard() const;
    void SetClipboard(const QString &Text) const;
    template <typename T> T *Child(const char *Name) const
    {
        T *Found = Form->findChild<T *>(QLatin1String(Name));
        EXPECT_NE(Found, nullptr) << Name;
        return Found;
    }

    QTemporaryDir Dir;
    TClipboardPrompter Prompter;
    std::unique_ptr<TMainform> Form;
};
