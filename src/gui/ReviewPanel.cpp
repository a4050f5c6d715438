#include "gui/ReviewPanel.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace dotshift {

namespace {

QString KindCaption(WarningKind kind)
{
    return QString::fromUtf8(WarningKindCaption(kind).data());
}

}  // namespace

// The warnings as rows of line, kind, word and message; the kind's stable name is the first
// column's user data.
class WarningTable : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void Reset(WarningList warnings)
    {
        beginResetModel();
        warnings_ = std::move(warnings);
        endResetModel();
    }
    const WarningList& Warnings() const { return warnings_; }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(warnings_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : 4;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || static_cast<std::size_t>(index.row()) >= warnings_.size()) {
            return {};
        }
        // Made here, for the rows shown: the list holds no message.
        const ReviewWarning warning = warnings_[static_cast<std::size_t>(index.row())];
        if (role == Qt::UserRole && index.column() == 0) {
            return QString::fromLatin1(WarningKindName(warning.kind).data());
        }
        if (role != Qt::DisplayRole) {
            return {};
        }
        switch (index.column()) {
            case 0:
                return QString::number(warning.line);
            case 1:
                return KindCaption(warning.kind);
            case 2:
                return QString::fromUtf8(warning.word.data(),
                                         static_cast<qsizetype>(warning.word.size()));
            default:
                return QString::fromStdString(warning.MessageJa());
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
            return {};
        }
        static const QString captions[] = {QStringLiteral("行"), QStringLiteral("種類"),
                                           QStringLiteral("語"), QStringLiteral("内容")};
        return section >= 0 && section < 4 ? captions[section] : QVariant();
    }

private:
    WarningList warnings_;
};

ReviewPanel::ReviewPanel(QWidget* parent)
    : QWidget(parent), list_(new QTableView(this)), table_(new WarningTable(this))
{
    setObjectName(QStringLiteral("reviewPanel"));
    list_->setObjectName(QStringLiteral("reviewList"));
    list_->setAccessibleName(QStringLiteral("確認"));
    list_->setModel(table_);
    list_->setShowGrid(false);
    list_->setWordWrap(false);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->hide();
    // Rows of one height are never measured one by one.
    list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 4);
    list_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
    connect(list_, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { Choose(index.row()); });
}

void ReviewPanel::SetWarnings(WarningList warnings)
{
    table_->Reset(std::move(warnings));
}

std::size_t ReviewPanel::WarningCount() const noexcept
{
    return table_->Warnings().size();
}

void ReviewPanel::Choose(int row)
{
    const auto& warnings = table_->Warnings();
    if (row < 0 || static_cast<std::size_t>(row) >= warnings.size()) {
        return;
    }
    list_->setCurrentIndex(table_->index(row, 0));
    const ReviewWarning warning = warnings[static_cast<std::size_t>(row)];
    if (warning.convertedColumn > 0) {
        emit PlaceChosen(static_cast<int>(warning.line), static_cast<int>(warning.convertedColumn),
                         static_cast<int>(warning.convertedLength));
    } else {
        emit PlaceChosen(static_cast<int>(warning.line), static_cast<int>(warning.column), 0);
    }
}

void ReviewPanel::ShowNext()
{
    const int count = table_->rowCount();
    if (count == 0) {
        return;
    }
    const int current = list_->currentIndex().row();
    Choose(current < 0 ? 0 : (current + 1) % count);
}

void ReviewPanel::ShowPrevious()
{
    const int count = table_->rowCount();
    if (count == 0) {
        return;
    }
    const int current = list_->currentIndex().row();
    Choose(current < 0 ? count - 1 : (current + count - 1) % count);
}

}  // namespace dotshift
