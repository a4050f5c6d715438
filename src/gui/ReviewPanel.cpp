/*
 * Shows a list of warnings in a table grouped by kind, with a filter menu and a summary line above
 * it. The table model holds the warnings and the folded and hidden state; the panel turns clicks,
 * keys and menu entries into calls on it and then brings spans, check marks and summary back in
 * line. Each route to a warning, whether activation or stepping, ends in Choose, which unfolds,
 * selects and emits PlaceChosen. Two pieces of state tie this together: current_, the warning that
 * stepping starts from, and choosing_, which keeps selection changes made by the panel itself from
 * overwriting current_.
 */
#include "gui/ReviewPanel.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QTableView>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/WarningGroupTable.h"

namespace dotshift {

namespace {

// The English locale fixes the digit grouping whatever the system's language: 1234 becomes
// "1,234".
QString Counted(std::size_t count)
{
    return QLocale(QLocale::English).toString(static_cast<qulonglong>(count));
}

QString KindCaption(WarningKind kind)
{
    // Only a pointer is passed, so the text is read up to a NUL and the captions have to end in
    // one.
    return QString::fromUtf8(WarningKindCaption(kind).data());
}

}  // namespace

ReviewPanel::ReviewPanel(QWidget* parent)
    : QWidget(parent),
      kindButton_(new QPushButton(this)),
      kindMenu_(new QMenu(this)),
      summary_(new QLabel(this)),
      list_(new QTableView(this)),
      table_(new WarningGroupTable(this))
{
    setObjectName(QStringLiteral("reviewPanel"));
    kindButton_->setObjectName(QStringLiteral("kindFilterButton"));
    kindButton_->setText(QStringLiteral("表示する種類"));
    kindButton_->setAccessibleName(QStringLiteral("表示する種類"));
    // Inside a dialog a push button is auto-default by itself, and Enter pressed elsewhere could
    // then open this menu.
    kindButton_->setAutoDefault(false);
    kindButton_->setMenu(kindMenu_);
    summary_->setObjectName(QStringLiteral("reviewSummary"));

    list_->setObjectName(QStringLiteral("reviewList"));
    list_->setAccessibleName(QStringLiteral("確認"));
    // Has to come before the connection to selectionModel() below: setting a model gives the view
    // a new selection model, and a connection to an earlier one would stay silent.
    list_->setModel(table_);
    list_->setShowGrid(false);
    list_->setWordWrap(false);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    RenewRowHeader();
    // Widths from the font, not from the rows: measuring rows would read millions of them.
    const QFontMetrics metrics = list_->fontMetrics();
    list_->setColumnWidth(0, metrics.horizontalAdvance(QStringLiteral("00000000")) + 8);
    list_->setColumnWidth(1, metrics.horizontalAdvance(QStringLiteral("X-00000.0000")) + 8);
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list_->installEventFilter(this);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    bar->setSpacing(8);
    bar->addWidget(kindButton_);
    bar->addWidget(summary_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(list_);

    connect(list_, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { Activate(index); });
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ShowContextMenu(at); });
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                // A warning the user selects is where F8 goes on from; rows that move as kinds
                // fold are not a choice.
                if (!choosing_ && index.isValid() &&
                    !index.data(WarningGroupTable::kIsHeadRole).toBool()) {
                    // The index of the warning is kept, not its row, so it still names the same
                    // warning after kinds above it fold or disappear.
                    current_ =
                        table_->Groups().RowAt(static_cast<std::size_t>(index.row())).warning;
                }
            });
    ShowSummary();
}

// A new header starts with default settings, so resize mode, row height and hiding are all set
// again here. The row height follows the list's font: a font 16 pixels high gives rows of 20.
void ReviewPanel::RenewRowHeader()
{
    auto* header = new QHeaderView(Qt::Vertical, list_);
    // Rows of one height are never measured one by one.
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setDefaultSectionSize(list_->fontMetrics().height() + 4);
    list_->setVerticalHeader(header);  // the old one goes
    header->hide();
}

void ReviewPanel::SetWarnings(WarningList warnings, bool findingsOfVerification)
{
    verification_ = findingsOfVerification;
    // Both resets can move the current row, and neither move is the user's choice.
    choosing_ = true;
    // The last list and the room its rows took go first.
    table_->Reset(WarningList{}, kFoldedFrom);
    RenewRowHeader();
    table_->Reset(std::move(warnings), kFoldedFrom);
    choosing_ = false;
    // An index into the last list would name some other warning in the new one, so stepping starts
    // afresh.
    current_.reset();
    FillKindMenu();
    ShowSummary();
    // Spans belong to the view, not to the model. The old ones go first, so that none stays on a
    // row that now holds a warning; then each head gets one across all columns. With three
    // unfolded warnings in the first kind, the heads stand at rows 0 and 4.
    list_->clearSpans();
    for (const WarningKind kind : table_->Groups().Kinds()) {
        list_->setSpan(static_cast<int>(*table_->Groups().HeadRowOf(kind)), 0, 1,
                       WarningGroupTable::kColumns);
    }
}

void ReviewPanel::SetLineEdits(const LineEditMap* edits)
{
    table_->SetLineEdits(edits);
}

// Counts the whole list, including warnings whose kind is folded or not shown.
std::size_t ReviewPanel::WarningCount() const noexcept
{
    return table_->Warnings().size();
}

// Folding can move the current row, hence the flag. It is a plain bool and not a counter: it is
// false on return even if the caller had set it, so a caller that needs it must set it after this
// call.
void ReviewPanel::SetFolded(WarningKind kind, bool folded)
{
    choosing_ = true;
    table_->SetFolded(kind, folded);
    choosing_ = false;
}

void ReviewPanel::SetKindShown(WarningKind kind, bool shown)
{
    choosing_ = true;
    // Asked before the change, because afterwards a head just put in looks the same as one that
    // was there already and has its span.
    const bool wasShown = table_->Groups().HeadRowOf(kind).has_value();
    table_->SetHidden(kind, !shown);
    if (!wasShown && shown) {
        // Rows put in take no span of their own.
        list_->setSpan(static_cast<int>(*table_->Groups().HeadRowOf(kind)), 0, 1,
                       WarningGroupTable::kColumns);
    }
    choosing_ = false;
    for (QAction* action : kindMenu_->actions()) {
        // The separator and the entry that shows all kinds carry no data, which toInt() reads as
        // 0; without the isCheckable() test they could be taken for the kind with value 0.
        if (action->isCheckable() && action->data().toInt() == static_cast<int>(kind)) {
            // When the change came from elsewhere, such as the context menu, setChecked would emit
            // toggled and run this method a second time.
            const QSignalBlocker quiet(action);
            action->setChecked(shown);
        }
    }
    ShowSummary();
}

void ReviewPanel::FillKindMenu()
{
    kindMenu_->clear();
    const WarningGroups& groups = table_->Groups();
    for (const WarningKind kind : groups.Kinds()) {
        QAction* item = kindMenu_->addAction(KindCaption(kind) + QStringLiteral(" (") +
                                             Counted(groups.CountOf(kind)) + QStringLiteral(")"));
        item->setCheckable(true);
        // Set before toggled is connected, so that filling the menu does not call SetKindShown.
        item->setChecked(!groups.IsHidden(kind));
        item->setData(static_cast<int>(kind));
        connect(item, &QAction::toggled, this,
                [this, kind](bool shown) { SetKindShown(kind, shown); });
    }
    if (!groups.Kinds().empty()) {
        kindMenu_->addSeparator();
        connect(kindMenu_->addAction(QStringLiteral("すべての種類を表示")), &QAction::triggered,
                this, [this] {
                    for (const WarningKind kind : table_->Groups().Kinds()) {
                        SetKindShown(kind, true);
                    }
                });
    }
    kindButton_->setEnabled(!groups.Kinds().empty());
}

// Folded kinds count as shown; only hidden ones are left out. With 1,200 warnings of a hidden kind
// and 34 of another, the text reads "表示 34 / 1,234 件". The empty list is tested first, since there
// shown equals all as well.
void ReviewPanel::ShowSummary()
{
    const WarningGroups& groups = table_->Groups();
    std::size_t shown = 0;
    for (const WarningKind kind : groups.Kinds()) {
        shown += groups.IsHidden(kind) ? 0 : groups.CountOf(kind);
    }
    const std::size_t all = table_->Warnings().size();
    if (all == 0) {
        summary_->setText(verification_ ? QStringLiteral("一致しました")
                                        : QStringLiteral("警告はありません"));
    } else if (shown == all) {
        summary_->setText(
            (verification_ ? QStringLiteral("照合の結果 %1 件") : QStringLiteral("警告 %1 件"))
                .arg(Counted(all)));
    } else {
        summary_->setText(QStringLiteral("表示 %1 / %2 件").arg(Counted(shown), Counted(all)));
    }
}

void ReviewPanel::Activate(const QModelIndex& index)
{
    if (!index.isValid()) {
        return;
    }
    const WarningGroups::Row row = table_->Groups().RowAt(static_cast<std::size_t>(index.row()));
    if (row.isHead) {
        SetFolded(row.kind, !table_->Groups().IsFolded(row.kind));
        // The rows that come or go lie below the head, so its row number still holds after
        // folding. Selecting a head leaves current_ as it is.
        list_->setCurrentIndex(table_->index(index.row(), 0));
    } else {
        Choose(row.warning);
    }
}

// Makes a warning current, brings it into sight and announces its place. An index beyond the list
// is ignored.
void ReviewPanel::Choose(std::size_t warning)
{
    const WarningList& warnings = table_->Warnings();
    if (warning >= warnings.size()) {
        return;
    }
    // Unfolding comes first, so that the warning has a row to select. This call also clears
    // choosing_, which is why the flag is set only afterwards.
    SetFolded(warnings.KindOf(warning), false);
    if (const auto row = table_->Groups().RowOf(warning)) {
        choosing_ = true;
        const QModelIndex index = table_->index(static_cast<int>(*row), 0);
        list_->setCurrentIndex(index);
        list_->scrollTo(index);
        choosing_ = false;
    }
    // Set by hand, because the selection handler was muted above.
    current_ = warning;
    const ReviewWarning chosen = warnings[warning];
    if (chosen.convertedColumn > 0) {
        emit PlaceChosen(static_cast<int>(chosen.line), static_cast<int>(chosen.convertedColumn),
                         static_cast<int>(chosen.convertedLength));
    } else {
        emit PlaceChosen(static_cast<int>(chosen.line), static_cast<int>(chosen.column), 0);
    }
}

void ReviewPanel::ShowNext()
{
    // Choose stores the result in current_, so repeated calls move on through the list.
    if (const auto next = table_->Groups().Next(current_)) {
        Choose(*next);
    }
}

void ReviewPanel::ShowPrevious()
{
    if (const auto previous = table_->Groups().Previous(current_)) {
        Choose(*previous);
    }
}

void ReviewPanel::ShowContextMenu(const QPoint& at)
{
    const WarningGroups& groups = table_->Groups();
    // Hidden kinds are still among Kinds(), so the menu opens even when every kind is hidden, and
    // they can be brought back from it.
    if (groups.Kinds().empty()) {
        return;
    }
    QMenu menu(this);
    const QModelIndex index = list_->indexAt(at);
    // A click below the last row gives no valid index; the entries for a single kind are then left
    // out.
    if (index.isValid()) {
        const WarningKind kind = groups.RowAt(static_cast<std::size_t>(index.row())).kind;
        const bool folded = groups.IsFolded(kind);
        const QString caption = KindCaption(kind);
        connect(menu.addAction(folded ? QStringLiteral("「%1」を展開").arg(caption)
                                      : QStringLiteral("「%1」を折りたたむ").arg(caption)),
                &QAction::triggered, this, [this, kind, folded] { SetFolded(kind, !folded); });
        connect(menu.addAction(QStringLiteral("「%1」を表示しない").arg(caption)),
                &QAction::triggered, this, [this, kind] { SetKindShown(kind, false); });
        menu.addSeparator();
    }
    connect(menu.addAction(QStringLiteral("すべて折りたたむ")), &QAction::triggered, this, [this] {
        for (const WarningKind kind : table_->Groups().Kinds()) {
            SetFolded(kind, true);
        }
    });
    connect(menu.addAction(QStringLiteral("すべて展開")), &QAction::triggered, this, [this] {
        for (const WarningKind kind : table_->Groups().Kinds()) {
            SetFolded(kind, false);
        }
    });
    menu.addSeparator();
    // These are the filter menu's own actions, not copies: checking one here toggles it there too
    // and reaches SetKindShown through the same connection.
    menu.addActions(kindMenu_->actions());
    // The position is in the viewport's coordinates, as indexAt() above takes it, so it is mapped
    // from the viewport and not from the list.
    menu.exec(list_->viewport()->mapToGlobal(at));
}

bool ReviewPanel::eventFilter(QObject* watched, QEvent* event)
{
    // As in a tree: Left folds a kind (from one of its warnings: goes to its head), Right
    // unfolds it.
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex current = list_->currentIndex();
        if ((key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) &&
            key->modifiers() == Qt::NoModifier && current.isValid()) {
            const WarningGroups::Row row =
                table_->Groups().RowAt(static_cast<std::size_t>(current.row()));
            // The first Left on a warning only moves to its head; a second one, now on the head,
            // folds the kind. Right on a warning does nothing.
            if (!row.isHead && key->key() == Qt::Key_Left) {
                list_->setCurrentIndex(
                    table_->index(static_cast<int>(*table_->Groups().HeadRowOf(row.kind)), 0));
            } else if (row.isHead) {
                SetFolded(row.kind, key->key() == Qt::Key_Left);
            }
            // Swallowed even when nothing changed, as the table would otherwise move the current
            // cell sideways between columns.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace dotshift
