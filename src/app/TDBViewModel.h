// The project tree's model: a two-level view of the main window's database
// that reads every answer from it when asked and copies nothing. A group
// row's internal id is 0; a string row's is its group row + 1, which is all
// parent() needs. Every cell costs O(1), including the "String-" label,
// which comes from the database's value-hash index.
//
// Without a filter, rows are the database's groups and positions. With one,
// the model shows only the strings it was given (and their groups), and maps
// each row to its record; the list is fixed until the next Rebuild, so a
// string edited so that it no longer matches stays where it is.
#pragma once

#include "model/TLngProjectDB.h"
#include "operations/StringFilter.h"

#include <QAbstractItemModel>
#include <QFont>
#include <QIcon>
#include <optional>

class TDBViewModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum TColumn { GroupStringColumn, TypeColumn, NativeTextColumn, TranslatedTextColumn, CommentColumn };
    static constexpr int ColumnCount = 5;
    // A cell never shows more than a wide screen's width of text, so a text
    // column shows at most this many code units of a text.
    static constexpr qsizetype CellTextLength = 1000;
    enum TRole {
        ImageIndexRole = Qt::UserRole + 1, // 0 complete, 1 not complete; string rows, column 0
        GradientRole,                      // a TGradient for the cell background, or nothing
        ProblemsRole,                      // the string's TStringProblems; string rows, column 0
        ProgressRole                       // a group row's strings complete (x) of all (y), a QPoint
    };

    // HighlightStrings is the window's preference, read at every paint.
    TDBViewModel(const TLngProjectDB &DB, const TProjectProblems &Problems, const bool &HighlightStrings,
                 QObject *Parent = nullptr);

    // Drops every row and shows the database afresh (or nothing when not
    // Valid): every string, or only those of Shown.
    void Rebuild(bool Valid, std::optional<TShownStrings> Shown = std::nullopt);
    // Shows another choice of the same project's strings: only the rows are
    // made again, the counts stay.
    void Refilter(std::optional<TShownStrings> Shown);
    const std::optional<TShownStrings> &Shown() const { return FShown; }
    bool IsFiltered() const { return FShown.has_value(); }
    // The number of string rows.
    int ShownCount() const;
    // The global index of a string row's record; -1 for a group row or none.
    int GlobalIndexOf(const QModelIndex &Index) const;
    // Where a string row's record is in the database; false for a group row.
    bool RecordPlace(const QModelIndex &Index, int &GroupIndex, int &Position) const;
    // The database group a group row shows.
    int GroupIndexOf(const QModelIndex &GroupNode) const;
    // The record of a string row; nullptr for a group row or an invalid index.
    pLngItem ItemOf(const QModelIndex &Index) const;
    static bool IsStringRow(const QModelIndex &Index) { return Index.isValid() && Index.internalId() != 0; }
    static int ColumnWidth(int Column);

    // Tree order: each group row, then its string rows, then the next group
    // row, whatever is expanded. Invalid at either end or for no row.
    QModelIndex NextNode(const QModelIndex &Node) const;
    QModelIndex PreviousNode(const QModelIndex &Node) const;
    // The row of string Position in database group GroupIndex; invalid when
    // absent or not shown.
    QModelIndex StringNode(int GroupIndex, int Position) const;
    QModelIndex GroupNode(int GroupIndex) const;
    // Repaints the cells of one row after its record changed, and its group
    // row when the string's completion changed with it.
    void RowChanged(const QModelIndex &Node);
    // The project's strings complete, and its native text's words; counted
    // afresh by Rebuild, then kept by RowChanged one string at a time.
    int DoneCount() const { return FDone; }
    qint64 WordCount() const { return FWords; }
    // The text a group row shows for its progress: "12 / 40".
    static QString ProgressText(int Done, int Total);

    QModelIndex index(int Row, int Column, const QModelIndex &Parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &Child) const override;
    int rowCount(const QModelIndex &Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &Parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &Index) const override;

signals:
    void ProgressChanged();

private:
    void SetShown(std::optional<TShownStrings> Shown);
    void CountProgress();
    void StringCompletionChanged(int GroupIndex, int Position);
    QVariant GroupData(int GroupIndex, int Column, int Role) const;
    QVariant StringData(const TLngItem &Item, int Column, int Role) const;
    QString StringText(const TLngItem &Item, int Column) const;
    QVariant StringGradient(const TLngItem &Item) const;
    QVariant StringProblems(const QModelIndex &Index, int Role) const;
    QVariant CommentTip(const QModelIndex &Index) const;
    QStringList ProblemMessages(int GlobalIndex) const;
    QString StringDescription(const QModelIndex &Index) const;
    int DBGroup(int GroupRow) const { return FShown ? FShown->Groups[size_t(GroupRow)] : GroupRow; }
    int DBPosition(int GroupRow, int Row) const
    {
        return FShown ? FShown->Positions[size_t(GroupRow)][size_t(Row)] : Row;
    }

    const TLngProjectDB &FDB;
    const TProjectProblems &FProblems;
    std::optional<TShownStrings> FShown;
    std::vector<int> FGroupRows; // with a filter: each database group's row, or -1
    const bool &FHighlightStrings;
    bool FValid = false;
    QIcon FFlagIcons[2];
    // Only the set attribute is resolved against the view's font, so the
    // cell keeps the tree's family and size.
    QFont FTypeFont;
    QFont FCommentFont;
    // Per database group its strings complete; per global index whether
    // that string was counted as complete.
    std::vector<int> FGroupDone;
    std::vector<bool> FCountedDone;
    int FDone = 0;
    qint64 FWords = 0;
};
