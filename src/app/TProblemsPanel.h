// The problems list: every problem of the project, one row each, in tree
// order, under the tree. Its rows are built in one pass over the kept
// checks when the project is checked as a whole; an edit replaces only the
// rows of the strings it changed. The texts of a row are made only when the
// view asks for them, so a large project costs no more to show than a small
// one.
#pragma once

#include "operations/StringChecks.h"

#include <QAbstractTableModel>
#include <QDockWidget>
#include <array>
#include <vector>

class QComboBox;
class QToolButton;
class QTableView;
class TProjectProblems;

class TProblemsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum TColumn { GroupColumn, StringColumn, PositionColumn, SeverityColumn, CheckColumn, MessageColumn };
    static constexpr int ColumnCount = 6;

    TProblemsModel(const TLngProjectDB &DB, const TProjectProblems &Problems, QObject *Parent = nullptr);

    // Lists the problems as they are now, of Check only unless it is empty; Clear lists none.
    void Rebuild(const QString &Check = QString());
    // The rows of the string at GlobalIndex and of those with its native
    // text, as their problems are now; true when the checks found changed.
    bool StringChanged(int GlobalIndex);
    void Clear();
    // The string of a row; -1 outside the list.
    int GlobalIndexOf(int Row) const;
    // The row of the same problem after a rebuild, else the nearest that follows it.
    int RowNear(int GlobalIndex, int Line) const;
    int LineOf(int Row) const;
    // The names of the checks that found a problem at the last rebuild.
    QStringList ChecksFound() const;

    int rowCount(const QModelIndex &Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

private:
    // A problem of a string: its place among the string's problem lines.
    struct TRow
    {
        int Global;
        int Line;
        auto operator<=>(const TRow &) const = default;
    };
    QString CellText(const TRow &Row, int Column) const;
    QString LineText(const TProblemLine &Line, int Column) const;
    void ReplaceRows(int GlobalIndex);
    void CountBits(TStringProblems Problems, int Step);
    TStringProblems Found() const;

    const TLngProjectDB &FDB;
    const TProjectProblems &FProblems;
    std::vector<TRow> FRows;
    // The bits shown, each string's bits as listed, and how many strings
    // have each bit: the checks found without a pass over the project.
    unsigned FShown = 0;
    std::vector<TStringProblems> FListed;
    std::array<int, 16> FBitCounts{};
};

class TProblemsPanel : public QDockWidget
{
    Q_OBJECT

public:
    TProblemsPanel(const TLngProjectDB &DB, const TProjectProblems &Problems, QWidget *Parent = nullptr);

    // Lists the problems again, keeping the current problem where it is still there.
    void Refresh();
    // Follows an edit of the string at GlobalIndex.
    void StringChanged(int GlobalIndex);
    void Clear();
    QTableView *View() const { return FView; }
    TProblemsModel *Model() const { return FModel; }

signals:
    // Return or a double click on a row: go to the string.
    void StringChosen(int GlobalIndex);
    // Its button, its key or its row's menu: ignore the row's check for its string.
    void IgnoreRequested(int GlobalIndex, const QString &Check);

private:
    void ShowCount();
    // The checks found, keeping the one chosen even when it found nothing.
    void ListChecks();
    QString ChosenCheck() const;
    void IgnoreCurrent();

    TProblemsModel *FModel = nullptr;
    QComboBox *FCheckBox = nullptr;
    QToolButton *FIgnoreButton = nullptr;
    QTableView *FView = nullptr;
};
