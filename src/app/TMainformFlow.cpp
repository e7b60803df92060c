// The translator's flow: Return or F2 on a string row goes to the end of its
// translation and Escape in an editor back to the tree; the strip about the
// focused string; the translation's font size; the splitter above the
// editor panel; the project's progress in the status bar; and reopening a
// project at the string where it was left. A place is kept by the string's
// hashes, which a merge keeps, rather than by its position, which it moves.
#include "TMainform.h"

#include "SettingsFile.h"
#include "TDBView.h"
#include "TDBViewModel.h"
#include "TEditorPanel.h"
#include "TRichEdit.h"
#include "operations/TProjectSession.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>

using namespace Qt::StringLiterals;

namespace {

// Enter on the number pad arrives with KeypadModifier set, so that bit is masked off before the
// test: keypad Enter counts as plain Enter, while Ctrl+Return keeps its modifier and is left to
// the tree.
bool IsOpenKey(const QKeyEvent *Key)
{
    const Qt::KeyboardModifiers Modifiers = Key->modifiers() & ~Qt::KeypadModifier;
    return Modifiers == Qt::NoModifier &&
           (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter || Key->key() == Qt::Key_F2);
}

} // namespace

// TreeSplitter and EditorPanel must exist before this call, because addWidget reparents them into
// the splitter. The order of the two addWidget calls fixes the indices, tree 0 and panel 1, which
// the stretch factors below and the sizes in ApplyFlowSettings rely on.
QSplitter *TMainform::NewEditorSplitter()
{
    EditorSplitter = new QSplitter(Qt::Vertical);
    EditorSplitter->setObjectName(u"EditorSplitter"_s);
    EditorSplitter->setAccessibleName(u"Between the string list and the editors"_s);
    EditorSplitter->setChildrenCollapsible(false);
    EditorSplitter->addWidget(TreeSplitter);
    EditorSplitter->addWidget(EditorPanel);
    // A taller window gives its height to the tree; the panel keeps its own.
    EditorSplitter->setStretchFactor(0, 1);
    EditorSplitter->setStretchFactor(1, 0);
    // splitterMoved comes from a moved handle, not from setSizes or a resized window, so the field
    // holds a height the user picked. While it is 0, ApplyFlowSettings uses the default.
    connect(EditorSplitter, &QSplitter::splitterMoved, this,
            [this] { FEditorPanelHeight = EditorPanel->height(); });
    return EditorSplitter;
}

// Needs the tree, the editor panel and the view model to be in place. It is meant to run once,
// since a second call would double the connections and the font actions.
void TMainform::ConnectFlowSignals()
{
    for (QObject *Watched : std::initializer_list<QObject *>{DBView, EditorPanel->TranslationEditor(),
                                                             EditorPanel->NativeEditor()})
        Watched->installEventFilter(this);
    // Edits that arrive while FUpdateCount is above zero bring no warning.
    connect(EditorPanel, &TEditorPanel::TranslationEdited, this, [this] {
        if (FUpdateCount == 0)
            EditorPanel->WarnEdited();
    });
    // The actions are put in no menu here, so adding them to the window is what makes their
    // shortcuts work.
    const auto AddFontKey = [this](const char *Name, QList<QKeySequence> Keys, int Step) {
        auto *Action = new QAction(this);
        Action->setObjectName(QLatin1StringView(Name));
        Action->setShortcuts(Keys);
        addAction(Action);
        connect(Action, &QAction::triggered, this, [this, Step] { ChangeTranslationFont(Step); });
    };
    // Ctrl+= is listed beside the platform's zoom key because on many keyboards the plus sign
    // needs Shift.
    AddFontKey("FontLargerAction", {QKeySequence::ZoomIn, QKeySequence(u"Ctrl+="_s)}, 1);
    AddFontKey("FontSmallerAction", {QKeySequence::ZoomOut}, -1);
    ProgressPanel = new QLabel;
    ProgressPanel->setObjectName(u"ProgressPanel"_s);
    ProgressPanel->setAccessibleDescription(u"Share of the strings complete and words of the native text"_s);
    statusBar()->addPermanentWidget(ProgressPanel);
    connect(FDBViewModel, &TDBViewModel::ProgressChanged, this, &TMainform::ShowProgress);
}

void TMainform::ApplyFlowSettings()
{
    // Zero means no size was stored, and the panel keeps its own. The size is read back after
    // setting, so the field matches what the panel really uses.
    if (FTranslationFontSize > 0) {
        EditorPanel->SetTranslationFontSize(FTranslationFontSize);
        FTranslationFontSize = EditorPanel->TranslationFontSize();
    }
    const int Panel = FEditorPanelHeight > 0 ? FEditorPanelHeight : TEditorPanel::PanelHeight;
    // A window 800 high with a panel of 200 gives {600, 200}. In a window shorter than the panel
    // the difference would be negative, so the tree gets at least 1.
    EditorSplitter->setSizes({std::max(height() - Panel, 1), Panel});
}

// Returning true consumes the key, so the tree or editor does not see it too. Any watched object
// other than DBView is taken for an editor, which matters when another one is added to the list in
// ConnectFlowSignals.
bool TMainform::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(Watched, Event);
    const auto *Key = static_cast<QKeyEvent *>(Event);
    if (Watched == DBView && IsOpenKey(Key) && TDBViewModel::IsStringRow(FocusedNode())) {
        FocusTranslation();
        return true;
    }
    if (Watched != DBView && Key->key() == Qt::Key_Escape && Key->modifiers() == Qt::NoModifier) {
        DBView->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return QMainWindow::eventFilter(Watched, Event);
}

// Moving the cursor to the end also drops a selection, so the first key typed adds to the
// translation instead of replacing it.
void TMainform::FocusTranslation()
{
    TRichEdit *Editor = EditorPanel->TranslationEditor();
    if (!FDBValid || !EditorPanel->StringShown())
        return;
    Editor->setFocus(Qt::ShortcutFocusReason);
    Editor->moveCursor(QTextCursor::End);
}

// Item has to be the string of the focused row: the group name is looked up from the focus, not
// from Item. With a null Item the group lookup is skipped and the name is empty.
void TMainform::ShowContext(const TLngItem *Item)
{
    const TStringPlace String = PlaceOf(FocusedNode());
    EditorPanel->ShowContext(Item,
                             Item != nullptr ? FDB.GetValue(quint32(String.Group))->GroupName : QString());
}

void TMainform::ChangeTranslationFont(int Step)
{
    // At the largest size a step of 1 changes nothing, and likewise -1 at the smallest.
    const int Size = std::clamp(EditorPanel->TranslationFontSize() + Step, int(TEditorPanel::MinFontSize),
                                int(TEditorPanel::MaxFontSize));
    EditorPanel->SetTranslationFontSize(Size);
    FTranslationFontSize = Size;
}

// Rounded down, so 100% means every string is complete.
void TMainform::ShowProgress()
{
    // A total of 0 leaves the panel blank and avoids a division by zero. The product is taken in
    // 64 bits; 2 of 3 strings give 200 / 3, shown as 66%.
    const int Total = FDBValid ? FDB.ValueCount() : 0;
    const QString Text = Total > 0
                             ? u"%1% done, %2 words"_s.arg(qint64(FDBViewModel->DoneCount()) * 100 / Total)
                                   .arg(FDBViewModel->WordCount())
                             : QString();
    ProgressPanel->setText(Text);
    ProgressPanel->setAccessibleName(Text);
}

void TMainform::RememberPlace()
{
    // A project without a file name has no key to be found by later, so its place is not kept.
    const pLngItem Item = FDBValid && !FFileName.isEmpty() ? GetNodeValue(FocusedNode()) : nullptr;
    if (Item == nullptr)
        return;
    // The old entry for this file goes first, so a file is listed once. The newest stands in
    // front, and the resize below therefore cuts off the ones left longest ago.
    std::erase_if(FLastPlaces, [this](const TLastPlace &Place) { return Place.File == FFileName; });
    FLastPlaces.insert(FLastPlaces.begin(), {FFileName, Item->OValueCRC, Item->OwnerCRC});
    if (FLastPlaces.size() > size_t(LastPlaceCount))
        FLastPlaces.resize(size_t(LastPlaceCount));
    SaveLastPlaces();
}

void TMainform::RestorePlace()
{
    // A file with no kept place leaves the focus where it is.
    const auto Place = std::find_if(FLastPlaces.begin(), FLastPlaces.end(),
                                    [this](const TLastPlace &Kept) { return Kept.File == FFileName; });
    if (Place == FLastPlaces.end() || !FDBValid)
        return;
    // Both hashes must match, because the same native text can occur under several owners. If two
    // strings share both, the first in group order is taken.
    for (int Group = 0; Group < FDB.GroupCount(); ++Group) {
        const std::vector<pLngItem> &Items = FDB.GetValue(quint32(Group))->Items;
        for (size_t Position = 0; Position < Items.size(); ++Position)
            if (Items[Position]->OValueCRC == Place->Hash && Items[Position]->OwnerCRC == Place->Owner) {
                FocusNode(FDBViewModel->StringNode(Group, int(Position)));
                return;
            }
    }
    // Gone since, as after a merge that dropped it: the first string instead.
    FocusNode(FDBViewModel->NextNode(FDBViewModel->GroupNode(0)));
}
