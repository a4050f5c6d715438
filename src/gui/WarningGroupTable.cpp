/*
 * Shows a list of warnings, grouped by kind, to Qt's views as a flat table. Reset takes the list
 * over and builds the groups; after that, folding and hiding change only the group state, between
 * the begin and end calls that tell the views which rows go or come. Row counts and cell contents
 * are worked out from that same state when a view asks, so no row is stored here.
 */
#include "gui/WarningGroupTable.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QLocale>

#include "app/LineEditMap.h"

namespace dotshift {

namespace {

// The locale is fixed, so the commas do not depend on the user's settings.
QString Counted(std::size_t count)
{
    // "2,062,896": a count of millions is read at a glance with its separators.
    return QLocale(QLocale::English).toString(static_cast<qulonglong>(count));
}

}  // namespace

void WarningGroupTable::Reset(WarningList warnings, std::size_t foldedFrom)
{
    beginResetModel();
    // The member is filled first: groups_ is given its address, and the kinds asked for next must
    // be those of the new list.
    warnings_ = std::move(warnings);
    groups_.Reset(&warnings_);
    const std::vector<WarningKind> kinds = groups_.Kinds();
    for (const WarningKind kind : kinds) {
        // With foldedFrom at 100, a kind of 100 warnings stays open and one of 101 folds; a sole
        // kind stays open at any count.
        if (kinds.size() > 1 && groups_.CountOf(kind) > foldedFrom) {
            groups_.SetFolded(kind, true);
        }
    }
    endResetModel();
}

void WarningGroupTable::SetFolded(WarningKind kind, bool folded)
{
    const std::size_t count = groups_.CountOf(kind);
    // Without warnings the row range below would end before it starts.
    if (groups_.IsFolded(kind) == folded || count == 0) {
        return;
    }
    if (groups_.IsHidden(kind)) {
        groups_.SetFolded(kind, folded);  // not listed: no row changes
        return;
    }
    // Rows taken out and put in, not a reset, so that the views keep their place.
    const int head = static_cast<int>(groups_.RowsBefore(kind));
    // A head at row 4 with 3 warnings gives rows 5 to 7; the head itself stays.
    const int last = head + static_cast<int>(count);
    if (folded) {
        beginRemoveRows({}, head + 1, last);
        groups_.SetFolded(kind, true);
        endRemoveRows();
    } else {
        beginInsertRows({}, head + 1, last);
        groups_.SetFolded(kind, false);
        endInsertRows();
    }
    emit dataChanged(index(head, 0), index(head, 0));  // its sign, ▶ or ▼
}

void WarningGroupTable::SetHidden(WarningKind kind, bool hidden)
{
    const std::size_t count = groups_.CountOf(kind);
    if (groups_.IsHidden(kind) == hidden || count == 0) {
        return;
    }
    const int head = static_cast<int>(groups_.RowsBefore(kind));
    // Here the head goes too: with the head at row 4 and 3 warnings, rows 4 to 7 when open, row 4
    // alone when folded.
    const int last = head + static_cast<int>(groups_.IsFolded(kind) ? 0 : count);
    if (hidden) {
        beginRemoveRows({}, head, last);
        groups_.SetHidden(kind, true);
        endRemoveRows();
    } else {
        beginInsertRows({}, head, last);
        groups_.SetHidden(kind, false);
        endInsertRows();
    }
}

int WarningGroupTable::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no rows below them.
    return parent.isValid() ? 0 : static_cast<int>(groups_.RowCount());
}

int WarningGroupTable::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QString WarningGroupTable::HeadText(WarningKind kind) const
{
    // ▶ folded, ▼ open, as tree views show it.
    return (groups_.IsFolded(kind) ? QStringLiteral("▶ ") : QStringLiteral("▼ ")) +
           QString::fromUtf8(WarningKindCaption(kind).data()) + QStringLiteral(" (") +
           Counted(groups_.CountOf(kind)) + QStringLiteral(")");
}

QVariant WarningGroupTable::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= groups_.RowCount()) {
        return {};
    }
    const WarningGroups::Row row = groups_.RowAt(static_cast<std::size_t>(index.row()));
    if (role == kIsHeadRole) {
        return row.isHead;
    }
    if (role == Qt::UserRole && index.column() == 0) {
        return QString::fromLatin1(WarningKindName(row.kind).data());
    }
    if (row.isHead) {
        switch (role) {
            case Qt::DisplayRole:
                return index.column() == 0 ? HeadText(row.kind) : QVariant();
            case Qt::FontRole: {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            case Qt::BackgroundRole:
                return QBrush(QColor(0xE4, 0xEC, 0xF4));
            default:
                return {};
        }
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    // Made here, for the rows shown: the list holds no message.
    const ReviewWarning warning = warnings_[row.warning];
    switch (index.column()) {
        case 0: {
            std::size_t line = warning.line;
            if (edits_ != nullptr && line > 0) {
                line = edits_->Forward(line - 1).line + 1;
            }
            return QString::number(line);
        }
        case 1:
            return QString::fromUtf8(warning.word.data(),
                                     static_cast<qsizetype>(warning.word.size()));
        default:
            return QString::fromStdString(warning.MessageJa());
    }
}

QVariant WarningGroupTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    static const QString captions[] = {QStringLiteral("行"), QStringLiteral("語"),
                                       QStringLiteral("内容")};
    return section >= 0 && section < kColumns ? captions[section] : QVariant();
}

}  // namespace dotshift
