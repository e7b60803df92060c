// The project tree's model: a two-level view of the main window's database
// that reads every answer from it when asked and copies nothing. A group
// row's internal id is 0; a string row's is its group index + 1, which is all
// parent() needs. Every cell costs O(1), including the "String-" label,
// which comes from the database's value-hash index.
#pragma once

#include "model/TLngProjectDB.h"

#include <QAbstractItemModel>
#include <QFont>
#include <QIcon>

class TDBViewModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum TColumn { GroupStringColumn, TypeColumn, NativeTextColumn, TranslatedTextColumn, CommentColumn };
    static constexpr int ColumnCount = 5;
    enum TRole {
        ImageIndexRole = Qt::UserRole + 1, // 0 complete, 1 not complete; string rows, column 0
        GradientRole                       // a TGradient for the cell background, or nothing
    };

    // HighlightStrings is the window's preference, read at every paint.
    TDBViewModel(const TLngProjectDB &DB, const bool &HighlightStrings, QObject *Parent = nullptr);

    // Drops every row and shows the database afresh (or nothing when not Valid).
    void Rebuild(bool Valid);
    bool IsValid() const { return FValid; }
    // The record of a string row; nullptr for a group row or an invalid index.
    pLngItem ItemOf(const QModelIndex &Index) const;
    static bool IsStringRow(const QModelIndex &Index) { return Index.isValid() && Index.internalId() != 0; }
    static int ColumnWidth(int Column);

    // Tree order: each group row, then its string rows, then the next group
    // row, whatever is expanded. Invalid at either end or for no row.
    QModelIndex NextNode(const QModelIndex &Node) const;
    QModelIndex PreviousNode(const QModelIndex &Node) const;
    // The row of string Position in group GroupIndex; invalid when absent.
    QModelIndex StringNode(int GroupIndex, int Position) const;
    // Repaints the cells of one row after its record changed.
    void RowChanged(const QModelIndex &Node);

    QModelIndex index(int Row, int Column, const QModelIndex &Parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &Child) const override;
    int rowCount(const QModelIndex &Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &Parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &Index) const override;

private:
    QVariant GroupData(const TLngGroup &Group, int Column, int Role) const;
    QVariant StringData(const TLngItem &Item, int Column, int Role) const;
    QString StringText(const TLngItem &Item, int Column) const;
    QVariant StringGradient(const TLngItem &Item) const;

    const TLngProjectDB &FDB;
    const bool &FHighlightStrings;
    bool FValid = false;
    QIcon FFlagIcons[2];
    // Only the set attribute is resolved against the view's font, so the
    // cell keeps the tree's family and size.
    QFont FTypeFont;
    QFont FCommentFont;
};
