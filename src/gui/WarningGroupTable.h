#pragma once

#include <QAbstractTableModel>

#include "app/WarningGroups.h"
#include "engine/WarningList.h"

namespace dotshift {

class LineEditMap;

// The review's warnings as the rows of a table: for each kind shown, a head row ("丸め (3)", with
// a sign of whether it is folded), then, unless folded, one row per warning: line, word and
// message, made when the row is drawn. The first column's user data is the kind's stable name;
// kIsHeadRole tells a head row.
class WarningGroupTable : public QAbstractTableModel {
public:
    static constexpr int kIsHeadRole = Qt::UserRole + 1;
    static constexpr int kColumns = 3;

    using QAbstractTableModel::QAbstractTableModel;

    // Kinds with more warnings than `foldedFrom` start folded when there are other kinds.
    void Reset(WarningList warnings, std::size_t foldedFrom);
    const WarningList& Warnings() const noexcept { return warnings_; }
    const WarningGroups& Groups() const noexcept { return groups_; }
    // Line numbers are shown where the lines stand now in the edited text.
    void SetLineEdits(const LineEditMap* edits) { edits_ = edits; }

    void SetFolded(WarningKind kind, bool folded);
    void SetHidden(WarningKind kind, bool hidden);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QString HeadText(WarningKind kind) const;

    WarningList warnings_;
    WarningGroups groups_;
    const LineEditMap* edits_ = nullptr;
};

}  // namespace dotshift
