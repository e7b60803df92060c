/*
 * Lists a project's problems as a table in a dock, with a row for each problem of each string and
 * a box that narrows the list to one check. Rows hold no text, only a string's global index and a
 * line number; the cells are worked out from the database and the problems when the view asks. A
 * full refresh refills the model and then the box, while a change of one string swaps only the
 * rows it touches. The rows, the bits last listed for each string and the tally per bit describe
 * the same state and have to change together. Choosing a row or ignoring its check only emits a
 * signal; the panel itself changes nothing in the project.
 */
#include "TProblemsPanel.h"

#include "operations/ProjectProblems.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <bit>
#include <span>

using namespace Qt::StringLiterals;

namespace {

// The box's first entry. ChosenCheck recognises it by its index 0, not by this text.
const QString AllChecks = u"All checks"_s;

} // namespace

TProblemsModel::TProblemsModel(const TLngProjectDB &DB, const TProjectProblems &Problems, QObject *Parent)
    : QAbstractTableModel(Parent), FDB(DB), FProblems(Problems)
{
}

namespace {

// The rows of one string: a problem line per bit shown, the line counted
// among all of the string's so that it matches LinesOf.
template <typename TAdd> void RowsOf(int Global, unsigned Problems, unsigned Shown, TAdd &&Add)
{
    for (unsigned Rest = Problems & Shown; Rest != 0; Rest &= Rest - 1)
        Add(Global, std::popcount(Problems & ((Rest & -Rest) - 1)));
}

} // namespace

void TProblemsModel::Rebuild(const QString &Check)
{
    // Kept after the rebuild, because ReplaceRows filters a changed string's new rows by the same
    // bits.
    FShown = CheckBits(Check);
    beginResetModel();
    FRows.clear();
    FBitCounts.fill(0);
    // One entry for each string, also for those without problems, so that the global index serves
    // directly as the subscript.
    FListed.assign(size_t(FProblems.Size()), 0);
    for (int Global = 0; Global < FProblems.Size(); ++Global) {
        const TStringProblems Problems = FProblems.Of(Global);
        FListed[size_t(Global)] = Problems;
        CountBits(Problems, 1);
        // Strings go in by rising index and their lines by rising number. The binary searches in
        // ReplaceRows and RowNear depend on this order.
        RowsOf(Global, Problems, FShown, [this](int G, int Line) { FRows.push_back({G, Line}); });
    }
    endResetModel();
}

// Step is 1 to add a string's bits to the tally and -1 to take them out again.
void TProblemsModel::CountBits(TStringProblems Problems, int Step)
{
    for (unsigned Rest = Problems; Rest != 0; Rest &= Rest - 1)
        FBitCounts[size_t(std::countr_zero(Rest))] += Step;
}

// Built from the tally of all bits, not from the rows, so the checks found stay complete while the
// list shows just one of them.
TStringProblems TProblemsModel::Found() const
{
    TStringProblems Bits = 0;
    for (size_t Bit = 0; Bit < FBitCounts.size(); ++Bit)
        Bits |= FBitCounts[Bit] > 0 ? TStringProblems(1u << Bit) : 0;
    return Bits;
}

// Strings with the same native text can gain or lose problems together, so the whole group is
// replaced. The result says whether the set of checks found is different now, which is when the
// box needs filling again.
bool TProblemsModel::StringChanged(int GlobalIndex)
{
    const TStringProblems Before = Found();
    const std::span<const int> Same = FProblems.SameNative(GlobalIndex);
    if (Same.empty())
        ReplaceRows(GlobalIndex);
    for (const int Member : Same)
        ReplaceRows(Member);
    return Found() != Before;
}

// The string's old rows become its new ones: those in both places change,
// the others are inserted or removed, so the view keeps its place.
void TProblemsModel::ReplaceRows(int GlobalIndex)
{
    // Before the first Rebuild and after Clear nothing is listed, so every index is turned away
    // here.
    if (GlobalIndex < 0 || size_t(GlobalIndex) >= FListed.size())
        return;
    const TStringProblems Problems = FProblems.Of(GlobalIndex);
    // The bits remembered from the last listing are taken off, since FProblems may already give
    // new ones; otherwise the tally would drift.
    CountBits(FListed[size_t(GlobalIndex)], -1);
    CountBits(Problems, 1);
    FListed[size_t(GlobalIndex)] = Problems;
    std::vector<TRow> New;
    RowsOf(GlobalIndex, Problems, FShown, [&New](int G, int Line) { New.push_back({G, Line}); });
    const auto First = std::lower_bound(FRows.begin(), FRows.end(), TRow{GlobalIndex, 0});
    const int Start = int(First - FRows.begin());
    const int Old = int(std::lower_bound(First, FRows.end(), TRow{GlobalIndex + 1, 0}) - First);
    const int Kept = std::min(Old, int(New.size()));
    std::copy_n(New.begin(), Kept, First);
    // Kept rows are reported even if their index and line are the same, as the text behind them
    // may differ.
    if (Kept > 0)
        emit dataChanged(index(Start, 0), index(Start + Kept - 1, ColumnCount - 1));
    // With Start 5, one old row and three new ones, row 5 is changed and rows 6 to 7 are inserted.
    // With three old and one new, row 5 is changed and rows 6 to 7 are removed.
    if (int(New.size()) > Old) {
        beginInsertRows(QModelIndex(), Start + Old, Start + int(New.size()) - 1);
        FRows.insert(FRows.begin() + Start + Old, New.begin() + Old, New.end());
        endInsertRows();
    } else if (int(New.size()) < Old) {
        beginRemoveRows(QModelIndex(), Start + Kept, Start + Old - 1);
        FRows.erase(FRows.begin() + Start + Kept, FRows.begin() + Start + Old);
        endRemoveRows();
    }
}

QStringList TProblemsModel::ChecksFound() const
{
    return CheckNames(Found());
}

void TProblemsModel::Clear()
{
    beginResetModel();
    FRows.clear();
    FListed.clear();
    FBitCounts.fill(0);
    endResetModel();
}

int TProblemsModel::GlobalIndexOf(int Row) const
{
    return Row >= 0 && size_t(Row) < FRows.size() ? FRows[size_t(Row)].Global : -1;
}

int TProblemsModel::LineOf(int Row) const
{
    return Row >= 0 && size_t(Row) < FRows.size() ? FRows[size_t(Row)].Line : -1;
}

// Gives the row itself or, if it is gone, the next one in order, held to the last row: past the
// end of three rows the search gives 3 and the result is 2. An empty list gives -1.
int TProblemsModel::RowNear(int GlobalIndex, int Line) const
{
    if (FRows.empty())
        return -1;
    const auto Found = std::lower_bound(FRows.begin(), FRows.end(), TRow{GlobalIndex, Line});
    return int(std::min(Found - FRows.begin(), std::ptrdiff_t(FRows.size()) - 1));
}

int TProblemsModel::rowCount(const QModelIndex &Parent) const
{
    // The table is flat, so a valid parent has no children.
    return Parent.isValid() ? 0 : int(FRows.size());
}

int TProblemsModel::columnCount(const QModelIndex &Parent) const
{
    return Parent.isValid() ? 0 : ColumnCount;
}

QVariant TProblemsModel::data(const QModelIndex &Index, int Role) const
{
    if (!Index.isValid() || size_t(Index.row()) >= FRows.size())
        return QVariant();
    if (Role == Qt::DisplayRole || Role == Qt::AccessibleTextRole)
        return CellText(FRows[size_t(Index.row())], Index.column());
    if (Role == Qt::DecorationRole && Index.column() == SeverityColumn) {
        const bool Error = CellText(FRows[size_t(Index.row())], SeverityColumn) == "Error"_L1;
        return QApplication::style()->standardIcon(Error ? QStyle::SP_MessageBoxCritical
                                                         : QStyle::SP_MessageBoxWarning);
    }
    return QVariant();
}

// A row left over from before a change of the project shows nothing
// rather than reading past it.
QString TProblemsModel::CellText(const TRow &Row, int Column) const
{
    int Group = 0;
    int Position = 0;
    if (!FDB.FindValue(Row.Global, Group, Position))
        return QString();
    switch (Column) {
    case GroupColumn:
        return FDB.GetValue(quint32(Group))->GroupName;
    case StringColumn:
        return u"String-%1"_s.arg(FDB.ValueIndex(FDB.GetValue(quint32(Group), quint32(Position))->OValueCRC) +
                                  1);
    case PositionColumn:
        return QString::number(Row.Global + 1);
    default:
        break;
    }
    // The first three columns have returned by now; only the others need the string's lines worked
    // out. A line number beyond them gives an empty cell.
    const std::vector<TProblemLine> Lines = FProblems.LinesOf(FDB, Row.Global);
    return size_t(Row.Line) < Lines.size() ? LineText(Lines[size_t(Row.Line)], Column) : QString();
}

QString TProblemsModel::LineText(const TProblemLine &Line, int Column) const
{
    if (Column == SeverityColumn)
        return Line.Error ? u"Error"_s : u"Warning"_s;
    return Column == CheckColumn ? Line.Check : Line.Message;
}

QVariant TProblemsModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    static const char *const Titles[ColumnCount] = {"Group",    "String", "Position",
                                                    "Severity", "Check",  "Message"};
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 || Section >= ColumnCount)
        return QVariant();
    return QString::fromLatin1(Titles[Section]);
}

TProblemsPanel::TProblemsPanel(const TLngProjectDB &DB, const TProjectProblems &Problems, QWidget *Parent)
    : QDockWidget(Parent), FModel(new TProblemsModel(DB, Problems, this)), FCheckBox(new QComboBox),
      FView(new QTableView)
{
    setObjectName(u"ProblemsPanel"_s);
    setAccessibleName(u"Problems list"_s);
    // Only its menu item shows and hides it, so the two never disagree.
    setFeatures(QDockWidget::NoDockWidgetFeatures);
    FView->setObjectName(u"ProblemsView"_s);
    FView->setAccessibleName(u"Problems of the project"_s);
    FView->setAccessibleDescription(
        u"Every problem of the project in tree order; Return goes to its string"_s);
    FView->setModel(FModel);
    FView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FView->setSelectionMode(QAbstractItemView::SingleSelection);
    FView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FView->setWordWrap(false);
    FView->verticalHeader()->hide();
    // Fixed heights: no row is measured, however many there are.
    FView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FView->horizontalHeader()->setStretchLastSection(true);
    FCheckBox->setObjectName(u"ProblemsCheckBox"_s);
    FCheckBox->setAccessibleName(u"Check shown"_s);
    FCheckBox->setAccessibleDescription(u"Lists the problems of one check, or of all"_s);
    FCheckBox->addItem(AllChecks);
    // Sent for a user's choice only, so ListChecks can refill the box without starting another
    // refresh.
    connect(FCheckBox, &QComboBox::activated, this, &TProblemsPanel::Refresh);
    auto *Ignore = new QAction(u"Ignore Here"_s, FView);
    Ignore->setObjectName(u"IgnoreCheckAction"_s);
    Ignore->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    // The key works only while a widget carrying the action has the focus, not in the whole
    // window.
    Ignore->setShortcutContext(Qt::WidgetShortcut);
    Ignore->setToolTip(u"Ignore the check of the current row for its string (Ctrl+Shift+I)"_s);
    connect(Ignore, &QAction::triggered, this, &TProblemsPanel::IgnoreCurrent);
    FView->addAction(Ignore);
    FView->setContextMenuPolicy(Qt::ActionsContextMenu);
    FIgnoreButton = new QToolButton;
    FIgnoreButton->setObjectName(u"ProblemsIgnoreButton"_s);
    FIgnoreButton->setDefaultAction(Ignore);
    FIgnoreButton->setAccessibleName(u"Ignore the check of the current row for its string"_s);
    auto *Contents = new QWidget;
    auto *Layout = new QVBoxLayout(Contents);
    Layout->setContentsMargins(0, 0, 0, 0);
    auto *Bar = new QHBoxLayout;
    Bar->addWidget(FCheckBox);
    Bar->addWidget(FIgnoreButton);
    Bar->addStretch(1);
    Layout->addLayout(Bar);
    Layout->addWidget(FView, 1);
    setWidget(Contents);
    // Only a current row has a check to ignore.
    const auto Enable = [this, Ignore] { Ignore->setEnabled(FView->currentIndex().isValid()); };
    // Has to follow setModel, which gives the view a new selection model.
    connect(FView->selectionModel(), &QItemSelectionModel::currentChanged, this, Enable);
    // A reset drops the current row without a currentChanged signal, so it needs its own
    // connection.
    connect(FModel, &QAbstractItemModel::modelReset, this, Enable);
    connect(FModel, &QAbstractItemModel::rowsRemoved, this, Enable);
    Enable();
    connect(FView, &QAbstractItemView::activated, this, [this](const QModelIndex &Index) {
        if (const int Global = FModel->GlobalIndexOf(Index.row()); Global >= 0)
            emit StringChosen(Global);
    });
    ShowCount();
}

void TProblemsPanel::Refresh()
{
    // The reset in Rebuild loses the current row, so its string and line are noted first and
    // looked up afterwards. With no current row Global is -1 and none is chosen.
    const int Current = FView->currentIndex().row();
    const int Global = FModel->GlobalIndexOf(Current);
    const int Line = FModel->LineOf(Current);
    const int Column = std::max(FView->currentIndex().column(), 0);
    FModel->Rebuild(ChosenCheck());
    ListChecks();
    if (Global >= 0)
        if (const int Row = FModel->RowNear(Global, Line); Row >= 0)
            FView->setCurrentIndex(FModel->index(Row, Column));
    ShowCount();
}

void TProblemsPanel::StringChanged(int GlobalIndex)
{
    if (FModel->StringChanged(GlobalIndex))
        ListChecks();
    ShowCount();
}

void TProblemsPanel::IgnoreCurrent()
{
    const int Row = FView->currentIndex().row();
    const int Global = FModel->GlobalIndexOf(Row);
    // The check is named by the row's own cell text.
    if (Global >= 0)
        emit IgnoreRequested(Global, FModel->index(Row, TProblemsModel::CheckColumn).data().toString());
}

void TProblemsPanel::Clear()
{
    FModel->Clear();
    ListChecks();
    ShowCount();
}

QString TProblemsPanel::ChosenCheck() const
{
    return FCheckBox->currentIndex() > 0 ? FCheckBox->currentText() : QString();
}

void TProblemsPanel::ListChecks()
{
    const QString Chosen = ChosenCheck();
    QStringList Checks = FModel->ChecksFound();
    // A chosen check whose last problem is gone stays in the box, so that the box still names what
    // the list is filtered by.
    if (!Chosen.isEmpty() && !Checks.contains(Chosen))
        Checks << Chosen;
    FCheckBox->clear();
    FCheckBox->addItem(AllChecks);
    FCheckBox->addItems(Checks);
    // A name that is not found gives -1, which becomes 0, the entry for all checks.
    FCheckBox->setCurrentIndex(std::max(FCheckBox->findText(Chosen), 0));
}

void TProblemsPanel::ShowCount()
{
    // Counts the rows listed, so the number follows the chosen check.
    setWindowTitle(u"Problems (%1)"_s.arg(FModel->rowCount()));
}
