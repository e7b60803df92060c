// Texts, pictures, fonts and background gradients of the project tree's
// cells, each computed from the record at the moment the view asks.
#include "TDBViewModel.h"

#include "AppLook.h"
#include "GradientFill.h"
#include "model/ParaMarkers.h"
#include "model/WordCount.h"

#include <QFont>
#include <algorithm>

namespace {

// Captions and widths are indexed by TColumn, so a new or moved column has to change the enum,
// ColumnCount and both arrays together.
const char *const ColumnCaptions[TDBViewModel::ColumnCount] = {"Group/String", "Type", "Native Text",
                                                               "Translated Text", "Comment"};
const int ColumnWidths[TDBViewModel::ColumnCount] = {150, 60, 220, 220, 160};

const TGradient GroupGradient{QColor(200, 200, 200), QColor(180, 180, 180)};
const TGradient DontTranslateGradient{QColor(255, 212, 212), QColor(255, 192, 192)};
const TGradient ProVersionGradient{QColor(212, 212, 255), QColor(192, 192, 255)};
const TGradient NewValueGradient{QColor(212, 255, 212), QColor(192, 255, 192)};

// Painting and sizing a cell lay out all of its text, which for a text of
// megabytes takes seconds; no cell shows more than its first CellTextLength
// code units. A longer text is cut (never inside a surrogate pair) and ends
// in an ellipsis, which a narrower cell's elision replaces with its own.
QString CellText(const QString &Text)
{
    constexpr qsizetype Length = TDBViewModel::CellTextLength;
    if (Text.size() <= Length)
        return Text;
    // With a high surrogate as the 1000th code unit only 999 are kept, since its other half would
    // be lost; otherwise exactly 1000 are. The ellipsis comes on top.
    return Text.left(Text[Length - 1].isHighSurrogate() ? Length - 1 : Length) + QChar(0x2026);
}

QString TypeText(quint32 OwnerCRC)
{
    if (OwnerCRC == 0xFFFFFFFFu)
        return QStringLiteral("Preset");
    return OwnerCRC == 0 ? QStringLiteral("Text") : QStringLiteral("Control");
}

} // namespace

// The database, the problems and the preference are held by reference and must outlive the model.
// FValid starts false, so the model is empty and does not touch the database until the first
// Rebuild.
TDBViewModel::TDBViewModel(const TLngProjectDB &DB, const TProjectProblems &Problems,
                           const bool &HighlightStrings, QObject *Parent)
    : QAbstractItemModel(Parent), FDB(DB), FProblems(Problems),
      FHighlightStrings(HighlightStrings), FFlagIcons{AppIcon(TAppIcon::FlagComplete),
                                                      AppIcon(TAppIcon::FlagIncomplete)}
{
    FTypeFont.setBold(true);
    FCommentFont.setItalic(true);
}

void TDBViewModel::Rebuild(bool Valid, std::optional<TShownStrings> Shown)
{
    // All state changes between begin and end of the reset, so a view never combines old rows with
    // new counts. FValid is set first because CountProgress reads it, and ProgressChanged follows
    // the reset so that its receivers can already ask for rows.
    beginResetModel();
    FValid = Valid;
    SetShown(std::move(Shown));
    CountProgress();
    endResetModel();
    emit ProgressChanged();
}

// The counts cover the whole project and not the filtered part, so there is nothing to recount and
// no ProgressChanged to send.
void TDBViewModel::Refilter(std::optional<TShownStrings> Shown)
{
    beginResetModel();
    SetShown(std::move(Shown));
    endResetModel();
}

void TDBViewModel::SetShown(std::optional<TShownStrings> Shown)
{
    FShown = std::move(Shown);
    FGroupRows.clear();
    if (FShown) {
        // This is the inverse of Shown's group list, so that GroupNode needs no search. With 6
        // groups of which 2 and 5 are shown it becomes -1, -1, 0, -1, -1, 1. Each listed group
        // must be a valid database group, as it is used as an index unchecked.
        FGroupRows.assign(size_t(FDB.GroupCount()), -1);
        for (size_t Row = 0; Row < FShown->Groups.size(); ++Row)
            FGroupRows[size_t(FShown->Groups[Row])] = int(Row);
    }
}

void TDBViewModel::CountProgress()
{
    // When the project is not valid both lists are emptied, so the loop below does not run and the
    // database is left alone.
    FGroupDone.assign(FValid ? size_t(FDB.GroupCount()) : 0, 0);
    FCountedDone.assign(FValid ? size_t(FDB.ValueCount()) : 0, false);
    FDone = 0;
    FWords = 0;
    // Global numbers the strings group by group in list order. This has to agree with the
    // database's GlobalIndexOf, by which StringCompletionChanged later finds the same entry of
    // FCountedDone.
    int Global = 0;
    for (int Group = 0; Group < int(FGroupDone.size()); ++Group)
        for (const pLngItem Item : FDB.GetValue(quint32(Group))->Items) {
            FCountedDone[size_t(Global++)] = Item->IsTranslated;
            FGroupDone[size_t(Group)] += Item->IsTranslated ? 1 : 0;
            FDone += Item->IsTranslated ? 1 : 0;
            // Only the native text is counted, so editing a translation leaves the word count as
            // it is.
            FWords += WordsIn(Item->OValue);
        }
}

// One string's change moves its group's count and the project's by one at most.
void TDBViewModel::StringCompletionChanged(int GroupIndex, int Position)
{
    const int Global = FDB.GlobalIndexOf(GroupIndex, Position);
    const bool Done = FDB.GetValue(quint32(GroupIndex), quint32(Position))->IsTranslated;
    // FCountedDone remembers what the totals already include. A second report of the same state
    // therefore changes nothing, and the totals cannot drift however often a row is reported.
    if (Global < 0 || size_t(Global) >= FCountedDone.size() || FCountedDone[size_t(Global)] == Done)
        return;
    FCountedDone[size_t(Global)] = Done;
    const int Step = Done ? 1 : -1;
    FGroupDone[size_t(GroupIndex)] += Step;
    FDone += Step;
    // The filter may hide the group. The counts have moved all the same; only the repaint is left
    // out.
    const QModelIndex Group = GroupNode(GroupIndex);
    if (Group.isValid())
        emit dataChanged(Group, Group.siblingAtColumn(ColumnCount - 1));
    emit ProgressChanged();
}

QString TDBViewModel::ProgressText(int Done, int Total)
{
    return QStringLiteral("%1 / %2").arg(Done).arg(Total);
}

int TDBViewModel::ShownCount() const
{
    if (!FValid)
        return 0;
    return FShown ? FShown->Count : FDB.ValueCount();
}

int TDBViewModel::GlobalIndexOf(const QModelIndex &Index) const
{
    if (!FValid || !IsStringRow(Index))
        return -1;
    int GroupIndex = 0;
    int Position = 0;
    return RecordPlace(Index, GroupIndex, Position) ? FDB.GlobalIndexOf(GroupIndex, Position) : -1;
}

bool TDBViewModel::RecordPlace(const QModelIndex &Index, int &GroupIndex, int &Position) const
{
    if (!FValid || !IsStringRow(Index))
        return false;
    // The internal id holds the group's row, not its database index; the two differ under a
    // filter. If groups 2 and 5 are shown and group 5 shows positions 0, 3 and 7, then row 2 under
    // group row 1 has id 2 and leads to group 5, position 7.
    const int GroupRow = int(Index.internalId() - 1);
    GroupIndex = DBGroup(GroupRow);
    Position = DBPosition(GroupRow, Index.row());
    return true;
}

int TDBViewModel::GroupIndexOf(const QModelIndex &GroupNode) const
{
    // The index must be a valid group row: its row number is mapped without a check, and a string
    // row's number would be taken for a group's.
    return DBGroup(GroupNode.row());
}

int TDBViewModel::ColumnWidth(int Column)
{
    return ColumnWidths[Column];
}

pLngItem TDBViewModel::ItemOf(const QModelIndex &Index) const
{
    if (!FValid || !IsStringRow(Index))
        return nullptr;
    int GroupIndex = 0;
    int Position = 0;
    RecordPlace(Index, GroupIndex, Position);
    return FDB.GetValue(quint32(GroupIndex), quint32(Position));
}

QModelIndex TDBViewModel::NextNode(const QModelIndex &Node) const
{
    if (!Node.isValid())
        return QModelIndex();
    // A group row is brought to column 0 because rowCount reports children only there; from
    // another column the group would seem empty and its strings would be skipped.
    const QModelIndex Group = IsStringRow(Node) ? Node.parent() : Node.siblingAtColumn(0);
    const int Row = IsStringRow(Node) ? Node.row() + 1 : 0;
    if (Row < rowCount(Group))
        return index(Row, 0, Group);
    // After the last group this row does not exist, and index() turns it into the invalid index
    // that marks the end.
    return index(Group.row() + 1, 0);
}

QModelIndex TDBViewModel::PreviousNode(const QModelIndex &Node) const
{
    if (!Node.isValid())
        return QModelIndex();
    if (IsStringRow(Node))
        return Node.row() > 0 ? index(Node.row() - 1, 0, Node.parent()) : Node.parent();
    if (Node.row() == 0)
        return QModelIndex();
    // The step back from a group lands on the last string of the group before it, or on that
    // group's own row when it has no strings.
    const QModelIndex Before = index(Node.row() - 1, 0);
    const int Count = rowCount(Before);
    return Count > 0 ? index(Count - 1, 0, Before) : Before;
}

QModelIndex TDBViewModel::StringNode(int GroupIndex, int Position) const
{
    const QModelIndex Group = GroupNode(GroupIndex);
    if (!Group.isValid())
        return QModelIndex();
    if (!FShown)
        return index(Position, 0, Group);
    const std::vector<int> &Positions = FShown->Positions[size_t(Group.row())];
    // The search needs each group's positions in ascending order. Among 0, 3 and 7, position 3 is
    // found at row 1, while 4 stops at 7, which is not equal, so the string is not shown.
    const auto It = std::lower_bound(Positions.begin(), Positions.end(), Position);
    if (It == Positions.end() || *It != Position)
        return QModelIndex();
    return index(int(It - Positions.begin()), 0, Group);
}

QModelIndex TDBViewModel::GroupNode(int GroupIndex) const
{
    if (!FShown)
        return index(GroupIndex, 0);
    if (GroupIndex < 0 || size_t(GroupIndex) >= FGroupRows.size())
        return QModelIndex();
    // A hidden group has row -1 here, which index() rejects, so the caller gets an invalid index.
    return index(FGroupRows[size_t(GroupIndex)], 0);
}

void TDBViewModel::RowChanged(const QModelIndex &Node)
{
    if (!Node.isValid())
        return;
    // The whole row is repainted, since a flag or the completion changes the picture and the
    // gradient as well as the texts.
    emit dataChanged(Node.siblingAtColumn(0), Node.siblingAtColumn(ColumnCount - 1));
    int GroupIndex = 0;
    int Position = 0;
    if (RecordPlace(Node, GroupIndex, Position))
        StringCompletionChanged(GroupIndex, Position);
}

QModelIndex TDBViewModel::index(int Row, int Column, const QModelIndex &Parent) const
{
    // hasIndex asks rowCount and columnCount, so any row out of range, negative ones included,
    // ends here. As string rows report no children, a third level cannot arise.
    if (!hasIndex(Row, Column, Parent))
        return QModelIndex();
    // The 1 added keeps the strings of group row 0 apart from group rows, whose id is 0. Strings
    // under group row 3 carry 4, from which parent() gets 3 back.
    return createIndex(Row, Column, Parent.isValid() ? quintptr(Parent.row()) + 1 : 0);
}

QModelIndex TDBViewModel::parent(const QModelIndex &Child) const
{
    if (!IsStringRow(Child))
        return QModelIndex();
    // The parent is given in column 0, the one column whose group index has children.
    return createIndex(int(Child.internalId() - 1), 0, quintptr(0));
}

int TDBViewModel::rowCount(const QModelIndex &Parent) const
{
    if (!FValid)
        return 0;
    if (!Parent.isValid())
        return FShown ? int(FShown->Groups.size()) : FDB.GroupCount();
    // Only a group's first column has children, as Qt's tree models expect.
    if (IsStringRow(Parent) || Parent.column() != 0)
        return 0;
    if (FShown)
        return int(FShown->Positions[size_t(Parent.row())].size());
    return int(FDB.GetValue(quint32(Parent.row()))->Items.size());
}

int TDBViewModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

bool TDBViewModel::hasChildren(const QModelIndex &Parent) const
{
    return rowCount(Parent) > 0;
}

Qt::ItemFlags TDBViewModel::flags(const QModelIndex &Index) const
{
    if (!Index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags Flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // This tells the view that it need not look for children under a string.
    if (IsStringRow(Index))
        Flags |= Qt::ItemNeverHasChildren;
    return Flags;
}

QVariant TDBViewModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Section < 0 || Section >= ColumnCount)
        return QVariant();
    if (Role == Qt::DisplayRole)
        return QString::fromLatin1(ColumnCaptions[Section]);
    return QVariant();
}

QVariant TDBViewModel::data(const QModelIndex &Index, int Role) const
{
    if (!FValid || !Index.isValid())
        return QVariant();
    // Both kinds of row answer this, but the delegate prefers a gradient and group rows have one
    // in each column, so the grey shows only on string rows without a gradient.
    if (Role == Qt::BackgroundRole)
        return Index.column() == GroupStringColumn ? QVariant(QColor(242, 242, 242)) : QVariant();
    if (IsStringRow(Index)) {
        // This has to precede the general tooltip branch, which would give the comment cell its
        // problems without the comment.
        if (Role == Qt::ToolTipRole && Index.column() == CommentColumn)
            return CommentTip(Index);
        if (Role == ProblemsRole || Role == Qt::ToolTipRole)
            return StringProblems(Index, Role);
        if (Role == Qt::AccessibleDescriptionRole)
            return StringDescription(Index);
        // The checks above rule out both cases in which ItemOf itself returns nullptr.
        return StringData(*ItemOf(Index), Index.column(), Role);
    }
    return GroupData(DBGroup(Index.row()), Index.column(), Role);
}

// The group's progress is its whole, whatever a filter shows of it.
QVariant TDBViewModel::GroupData(int GroupIndex, int Column, int Role) const
{
    // The total is read from the group now, the completed count from the cache that
    // StringCompletionChanged keeps up.
    const TLngGroup &Group = *FDB.GetValue(quint32(GroupIndex));
    const int Done = FGroupDone[size_t(GroupIndex)];
    const int Total = int(Group.Items.size());
    switch (Role) {
    case GradientRole:
        return QVariant::fromValue(GroupGradient);
    case ProgressRole:
        return Column == GroupStringColumn ? QVariant(QPoint(Done, Total)) : QVariant();
    case Qt::DisplayRole:
        if (Column == TypeColumn)
            return ProgressText(Done, Total);
        if (Column == GroupStringColumn)
            return Group.GroupName.isEmpty() ? QStringLiteral("Misc") : Group.GroupName;
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant TDBViewModel::StringData(const TLngItem &Item, int Column, int Role) const
{
    switch (Role) {
    case Qt::DisplayRole:
        return StringText(Item, Column);
    case Qt::DecorationRole:
    case ImageIndexRole: {
        if (Column != GroupStringColumn)
            return QVariant();
        // The number doubles as an index into FFlagIcons, which the constructor fills with the
        // complete flag first.
        const int Image = Item.IsTranslated ? 0 : 1;
        return Role == ImageIndexRole ? QVariant(Image) : QVariant(FFlagIcons[Image]);
    }
    case Qt::FontRole:
        if (Column == TypeColumn)
            return FTypeFont;
        if (Column == CommentColumn && !Item.Comment.isEmpty())
            return FCommentFont;
        return QVariant();
    case GradientRole:
        return StringGradient(Item);
    default:
        return QVariant();
    }
}

QString TDBViewModel::StringText(const TLngItem &Item, int Column) const
{
    switch (Column) {
    case GroupStringColumn:
        // The number comes from the database and not from the row, so a filter does not renumber
        // the strings; index 0 reads "String-1".
        return QStringLiteral("String-%1").arg(FDB.ValueIndex(Item.OValueCRC) + 1);
    case TypeColumn:
        return TypeText(Item.OwnerCRC);
    case NativeTextColumn:
        // The text is cut before its breaks become markers, so that the conversion handles a short
        // text and no marker is cut in half.
        return BreaksToParaMarkers(CellText(Item.OValue));
    case TranslatedTextColumn:
        return BreaksToParaMarkers(CellText(Item.TValue));
    case CommentColumn:
        return CellText(Item.Comment);
    default:
        return QString();
    }
}

// The comment cell is cut off: its tooltip has the whole comment, then the problems.
QVariant TDBViewModel::CommentTip(const QModelIndex &Index) const
{
    QStringList Lines;
    if (const QString &Comment = ItemOf(Index)->Comment; !Comment.isEmpty())
        Lines << Comment;
    Lines << ProblemMessages(GlobalIndexOf(Index));
    // With neither a comment nor problems the answer is an invalid QVariant, so no empty tooltip
    // appears.
    return Lines.isEmpty() ? QVariant() : QVariant(Lines.join(QLatin1Char('\n')));
}

// The tooltip is the row's, so every cell of it lists the problems.
QVariant TDBViewModel::StringProblems(const QModelIndex &Index, int Role) const
{
    // The delegate draws its mark in each cell that answers this role, so answering in the first
    // column alone gives one mark a row.
    if (Role == ProblemsRole && Index.column() != GroupStringColumn)
        return QVariant();
    const int Global = GlobalIndexOf(Index);
    const TStringProblems Problems = FProblems.Of(Global);
    // The delegate tests only whether the answer is valid. A plain 0 would count as valid and put
    // a mark on a string without problems.
    if (Role == ProblemsRole)
        return Problems != 0 ? QVariant(int(Problems)) : QVariant();
    return Problems != 0 ? QVariant(ProblemMessages(Global).join(QLatin1Char('\n'))) : QVariant();
}

// As the issue bar says them: the unknown words and the other translation named.
QStringList TDBViewModel::ProblemMessages(int GlobalIndex) const
{
    QStringList Messages;
    for (const TProblemLine &Line : FProblems.LinesOf(FDB, GlobalIndex))
        Messages << Line.Message;
    return Messages;
}

// What the row's picture, colour and tooltip tell, for a screen reader: the
// same for every cell of the row.
QString TDBViewModel::StringDescription(const QModelIndex &Index) const
{
    const TLngItem &Item = *ItemOf(Index);
    // Each flag that is set is named, even with highlighting switched off, whereas StringGradient
    // shows one colour at most.
    QStringList Parts{Item.IsTranslated ? QStringLiteral("Complete") : QStringLiteral("Not complete")};
    if (Item.Flags.Has(TLngFlag::NewValue))
        Parts << QStringLiteral("New");
    if (Item.Flags.Has(TLngFlag::DontTranslate))
        Parts << QStringLiteral("Do not translate");
    if (Item.Flags.Has(TLngFlag::ProVersion))
        Parts << QStringLiteral("Pro version");
    Parts << ProblemMessages(GlobalIndexOf(Index));
    return Parts.join(QStringLiteral("; "));
}

// Later flags paint over earlier ones: new over Pro version over do-not-translate.
QVariant TDBViewModel::StringGradient(const TLngItem &Item) const
{
    // The preference affects string rows only; group rows keep their gradient.
    if (!FHighlightStrings)
        return QVariant();
    // The first match wins, which gives the stated precedence: a string both new and for the Pro
    // version is green, not blue.
    if (Item.Flags.Has(TLngFlag::NewValue))
        return QVariant::fromValue(NewValueGradient);
    if (Item.Flags.Has(TLngFlag::ProVersion))
        return QVariant::fromValue(ProVersionGradient);
    if (Item.Flags.Has(TLngFlag::DontTranslate))
        return QVariant::fromValue(DontTranslateGradient);
    return QVariant();
}
