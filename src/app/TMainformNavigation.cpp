// Navigation and search: stepping through the tree, jumping to the next or
// previous string not yet complete or with a problem, Continue Translation,
// Find and Go To. All of them step through the rows shown; Find and Go To
// clear a filter that hides their target.
// Each ends by focusing its target row (FocusNode), whose focus change then
// loads the editors; none of them edits a text except Continue's mark. Where
// there is no target, the message panel says so.
#include "TMainform.h"

#include "TDBView.h"
#include "TDBViewModel.h"
#include "TEditorPanel.h"
#include "TFilterBar.h"
#include "TFindDialog.h"
#include "model/EKorlaneError.h"
#include "operations/TProjectSession.h"

#include <algorithm>

void TMainform::ConnectNavigationSignals()
{
    connect(EditorPanel, &TEditorPanel::PreviousClicked, this, &TMainform::PreviousStringButtonClick);
    connect(EditorPanel, &TEditorPanel::NextClicked, this, &TMainform::NextStringButtonClick);
    connect(EditorPanel, &TEditorPanel::ContinueClicked, this, &TMainform::ContinueButtonClick);
    connect(FindDialog, &TFindDialog::Shown, this, &TMainform::FindDialogShow);
    connect(FindDialog, &TFindDialog::FindNext, this, &TMainform::FindDialogFind);
    connect(FilterBar, &TFilterBar::Changed, this, &TMainform::FilterChanged);
    connect(FilterBar, &TFilterBar::Left, DBView, [this] { DBView->setFocus(Qt::OtherFocusReason); });
}

// Selects the row and makes it the focused one, with its group expanded and
// the row scrolled into view. An invalid Node (no target) changes nothing.
void TMainform::FocusNode(const QModelIndex &Node)
{
    if (!Node.isValid())
        return;
    if (Node.parent().isValid())
        DBView->expand(Node.parent());
    DBView->setCurrentIndex(Node);
    DBView->scrollTo(Node);
}

void TMainform::PreviousStringButtonClick()
{
    if (FDBValid)
        RunCommand([this] { FocusNode(FDBViewModel->PreviousNode(FocusedNode())); });
}

void TMainform::NextStringButtonClick()
{
    if (FDBValid)
        RunCommand([this] { FocusNode(FDBViewModel->NextNode(FocusedNode())); });
}

void TMainform::MenuPreviousUncompletedClick()
{
    FocusUncompleted(false);
}

void TMainform::MenuNextUncompletedClick()
{
    FocusUncompleted(true);
}

// A string not to be translated is never work left to do.
void TMainform::FocusUncompleted(bool Forward)
{
    FocusNextString(Forward, QStringLiteral("unfinished strings"), [this](const QModelIndex &Node) {
        const pLngItem Item = FDBViewModel->ItemOf(Node);
        return !Item->IsTranslated && !Item->Flags.Has(TLngFlag::DontTranslate);
    });
}

void TMainform::MenuPreviousProblemClick()
{
    FocusProblem(false);
}

void TMainform::MenuNextProblemClick()
{
    FocusProblem(true);
}

void TMainform::FocusProblem(bool Forward)
{
    FSession->FinishChecks();
    FocusNextString(Forward, QStringLiteral("problems"), [this](const QModelIndex &Node) {
        return FSession->Problems().Of(FDBViewModel->GlobalIndexOf(Node)) != 0;
    });
}

// Walks tree order from the focused row, which is not examined itself; group
// rows are passed over. At either end only the message panel changes.
void TMainform::FocusNextString(bool Forward, const QString &Kind,
                                const std::function<bool(const QModelIndex &)> &Test)
{
    if (!FDBValid)
        return;
    RunCommand([&] {
        const QModelIndex Start = FocusedNode();
        QModelIndex Node = Start;
        while (Node.isValid()) {
            Node = Forward ? FDBViewModel->NextNode(Node) : FDBViewModel->PreviousNode(Node);
            if (TDBViewModel::IsStringRow(Node) && Test(Node)) {
                FocusNode(Node);
                return;
            }
        }
        ShowMessage(Forward ? QStringLiteral("No further %1 after %2").arg(Kind, RowName(Start))
                            : QStringLiteral("No earlier %1 before %2").arg(Kind, RowName(Start)));
    });
}

// On the last row the string is marked and the focus stays, so the check
// box is brought up to date here rather than by a load. A string with errors
// is neither marked nor left: marking it takes the check box, on purpose.
// The preference makes it skip to the next unfinished string; either way
// the translator types on in the translation.
void TMainform::ContinueButtonClick()
{
    RunCommand([this] {
        const QModelIndex Node = FocusedNode();
        if (const TStringPlace String = PlaceOf(Node); String.Item != nullptr) {
            if (RefuseCompletion(String))
                return;
            MarkCompletion(Node, String, true);
            EditorPanel->ShowCompletion(true);
        }
        if (!FDBValid)
            return;
        const QModelIndex Next = FDBViewModel->NextNode(Node);
        if (FContinueToUnfinished)
            FocusUncompleted(true);
        else if (Next.isValid())
            FocusNode(Next);
        else
            ShowMessage(QStringLiteral("No further strings after %1").arg(RowName(Node)));
        FocusTranslation();
    });
}

bool TMainform::HasErrors(TStringProblems Problems)
{
    const std::vector<TProblemLine> Lines = ProblemLines(Problems);
    return std::any_of(Lines.begin(), Lines.end(), [](const TProblemLine &Line) { return Line.Error; });
}

bool TMainform::RefuseCompletion(const TStringPlace &String)
{
    FSession->FinishChecks();
    if (!HasErrors(FSession->Problems().Of(String.Global)))
        return false;
    EditorPanel->HighlightProblems();
    ShowMessage(QStringLiteral("Not marked: the translation has errors. %1 marks it anyway.")
                    .arg(MenuTranslationComplete->shortcut().toString(QKeySequence::PortableText)));
    return true;
}

void TMainform::MenuFindClick()
{
    if (FDBValid)
        RunCommand([this] {
            FindDialog->Execute();
            PlaceFindDialog();
        });
}

// Each opening searches from the first string again.
void TMainform::FindDialogShow()
{
    FindDialog->SetSearchPosition(0);
}

void TMainform::FindDialogFind()
{
    if (!FDBValid)
        return;
    RunCommand([this] {
        int GroupIndex = 0;
        int ValueIndex = 0;
        int Hit = 0;
        if (!FDB.FindValue(FindDialog->FindText(), FindDialog->SearchPosition(), GroupIndex, ValueIndex,
                           Hit)) {
            ShowMessage(
                QStringLiteral("No further translations containing \"%1\"").arg(FindDialog->FindText()));
            return;
        }
        FindDialog->SetSearchPosition(Hit + 1);
        FocusNode(RevealString(GroupIndex, ValueIndex));
        PlaceFindDialog();
    });
}

// Where the dialog covers the found row or the editors, it moves to the
// corner of the tree away from the row; anywhere else it stays where the
// translator put it.
void TMainform::PlaceFindDialog()
{
    if (!FindDialog->isVisible())
        return;
    QWidget *Viewport = DBView->viewport();
    const QRect Tree(Viewport->mapToGlobal(QPoint(0, 0)), Viewport->size());
    const QRect Row = DBView->visualRect(FocusedNode());
    const QRect RowOnScreen =
        Row.isValid() ? QRect(Viewport->mapToGlobal(QPoint(0, Row.top())), QSize(Tree.width(), Row.height()))
                      : QRect();
    const QRect Editors(EditorPanel->mapToGlobal(QPoint(0, 0)), EditorPanel->size());
    const QRect Frame = FindDialog->frameGeometry();
    if (!Frame.intersects(Editors) && !(RowOnScreen.isValid() && Frame.intersects(RowOnScreen)))
        return;
    constexpr int Margin = 8;
    const bool RowInUpperHalf = !RowOnScreen.isValid() || RowOnScreen.center().y() < Tree.center().y();
    const QPoint Corner(std::max(Tree.right() - Frame.width() - Margin, Tree.left()),
                        RowInUpperHalf ? std::max(Tree.bottom() - Frame.height() - Margin, Tree.top())
                                       : Tree.top() + Margin);
    FindDialog->move(Corner + (FindDialog->pos() - Frame.topLeft()));
}

QModelIndex TMainform::RevealString(int GroupIndex, int Position)
{
    QModelIndex Node = FDBViewModel->StringNode(GroupIndex, Position);
    if (Node.isValid() || !FDBViewModel->IsFiltered())
        return Node;
    FilterBar->SetFilter({});
    FFilter = {};
    ShowFilteredTree();
    Node = FDBViewModel->StringNode(GroupIndex, Position);
    if (const pLngItem Item = FDBViewModel->ItemOf(Node))
        SetStatusText(
            4, QStringLiteral("Filter cleared to show String-%1").arg(FDB.ValueIndex(Item->OValueCRC) + 1));
    return Node;
}

void TMainform::MenuGoToClick()
{
    if (!FDBValid)
        return;
    QString Answer;
    bool Accepted = false;
    if (!RunCommand([&] {
            Accepted = FPrompter.InputQuery(QStringLiteral("Go To"), QStringLiteral("Item:"), Answer);
        }) ||
        !Accepted)
        return;
    // What goes wrong after the box has closed is ignored without a message.
    try {
        GoToString(Answer);
    } catch (const EKorlaneError &) {
    }
}

// Text is a 1-based string number, decimal with an optional sign; it is
// clamped to the project, and anything else is ignored.
void TMainform::GoToString(const QString &Text)
{
    bool IsNumber = false;
    const qlonglong Number = Text.toLongLong(&IsNumber, 10);
    if (!IsNumber || FDB.ValueCount() < 1)
        return;
    const int Position = int(std::clamp<qlonglong>(Number, 1, FDB.ValueCount())) - 1;
    GoToGlobal(Position);
}

void TMainform::GoToGlobal(int GlobalIndex)
{
    int GroupIndex = 0;
    int ValueIndex = 0;
    if (FDB.FindValue(GlobalIndex, GroupIndex, ValueIndex))
        FocusNode(RevealString(GroupIndex, ValueIndex));
}
