#include "gui/ReviewPanel.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace dotshift {

namespace {

QString KindCaption(WarningKind kind)
{
    switch (kind) {
        case WarningKind::Rounded:
            return QStringLiteral("丸め");
        case WarningKind::Macro:
            return QStringLiteral("マクロ");
        case WarningKind::Dwell:
            return QStringLiteral("ドウェル");
        case WarningKind::FeedMode:
            return QStringLiteral("送りモード");
        case WarningKind::Mixed:
            return QStringLiteral("表記混在");
        case WarningKind::Digits:
            break;
    }
    return QStringLiteral("桁数");
}

}  // namespace

ReviewPanel::ReviewPanel(QWidget* parent) : QWidget(parent), list_(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("reviewPanel"));
    list_->setObjectName(QStringLiteral("reviewList"));
    list_->setAccessibleName(QStringLiteral("確認"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setHeaderLabels({QStringLiteral("行"), QStringLiteral("種類"), QStringLiteral("語"),
                            QStringLiteral("内容")});
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
    connect(list_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { Choose(list_->indexOfTopLevelItem(item)); });
}

void ReviewPanel::SetWarnings(const std::vector<ReviewWarning>& warnings)
{
    warnings_ = warnings;
    list_->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(warnings_.size()));
    for (const auto& warning : warnings_) {
        auto* item = new QTreeWidgetItem({QString::number(warning.line), KindCaption(warning.kind),
                                          QString::fromStdString(warning.word),
                                          QString::fromStdString(warning.messageJa)});
        item->setData(0, Qt::UserRole, QString::fromLatin1(WarningKindName(warning.kind).data()));
        items.push_back(item);
    }
    list_->addTopLevelItems(items);
}

void ReviewPanel::Choose(int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= warnings_.size()) {
        return;
    }
    list_->setCurrentItem(list_->topLevelItem(row));
    const ReviewWarning& warning = warnings_[static_cast<std::size_t>(row)];
    emit PlaceChosen(static_cast<int>(warning.line), static_cast<int>(warning.column));
}

void ReviewPanel::ShowNext()
{
    if (warnings_.empty()) {
        return;
    }
    const int current = list_->indexOfTopLevelItem(list_->currentItem());
    Choose(current < 0 ? 0 : (current + 1) % static_cast<int>(warnings_.size()));
}

void ReviewPanel::ShowPrevious()
{
    if (warnings_.empty()) {
        return;
    }
    const int count = static_cast<int>(warnings_.size());
    const int current = list_->indexOfTopLevelItem(list_->currentItem());
    Choose(current < 0 ? count - 1 : (current + count - 1) % count);
}

}  // namespace dotshift
