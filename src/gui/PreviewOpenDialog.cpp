/*
 * Extends Qt's widget file dialog with its own file type filter and a text preview. The file type
 * list is parsed into entries, and ApplyFilter keeps the chosen entry's number, the type box and
 * the proxy model's patterns in step, whether the change comes from the constructor or from the
 * box. Each change of the current file goes to ShowPreviewOf, which reads the start of the file
 * and shows it if it passes as text. Entries count from 1, rows of the box from 0.
 */
#include "gui/PreviewOpenDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QTreeView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

#include "app/FileTypeList.h"
#include "app/TextPreview.h"
#include "gui/Controls.h"

namespace dotshift {

namespace {

// The heights set in the constructor: 25 for the check box, 100 for the text and 20 for the bottom
// margin. Change them together.
constexpr int kStripHeight = 145;

// Lists files by the selected entry's own patterns (case-blind, "no extension" included);
// folders always show.
class EntryFilterModel : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void SetPatterns(std::vector<std::string> patterns)
    {
        patterns_ = std::move(patterns);
        // Has the rows judged again; without it the view would keep the rows accepted under the
        // previous patterns.
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (files == nullptr) {
            return true;
        }
        // Row and parent belong to the source model here, so they are looked up there and not in
        // the proxy.
        const QModelIndex index = files->index(row, 0, parent);
        return files->isDir(index) ||
               MatchesFilter(files->fileName(index).toStdString(), patterns_);
    }

private:
    std::vector<std::string> patterns_;
};

}  // namespace

PreviewOpenDialog::PreviewOpenDialog(QWidget* parent, const std::string& filter, int index)
    : QFileDialog(parent), entries_(ParseFileTypeList(filter))
{
    setObjectName(QStringLiteral("previewOpenDialog"));
    // The proxy model, the child widgets looked up by name and the grid layout used below exist in
    // Qt's own dialog, not in a native one.
    setOption(QFileDialog::DontUseNativeDialog);
    // Keeps the "(*)" added to each description below out of the box.
    setOption(QFileDialog::HideNameFilterDetails);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::AnyFile);  // a name that does not exist is not refused

    // The patterns go to the model below; Qt itself lists everything.
    QStringList filters;
    for (const auto& entry : entries_) {
        filters << QString::fromStdString(entry.description) + QStringLiteral(" (*)");
    }
    setNameFilters(filters);
    auto* model = new EntryFilterModel(this);
    setProxyModel(model);
    // The box shows the descriptions only, which need not differ: an entry is known by its place.
    fileTypeBox_ = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (fileTypeBox_ != nullptr) {
        connect(fileTypeBox_, &QComboBox::currentIndexChanged, this,
                [this](int row) { ApplyFilter(row + 1); });
    }
    // Needs the proxy model and the box set up above. ApplyFilter also moves the box to the
    // starting entry.
    ApplyFilter(ValidFileTypeIndex(index));
    CentreOnScreenWhenShown(this);

    // The preview strip below the dialog's own contents.
    auto* strip = new QWidget(this);
    auto* stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(6, 0, 6, 20);
    previewCheckBox_ = new QCheckBox(QStringLiteral("内容をﾌﾟﾚﾋﾞｭｰする。"), strip);
    previewCheckBox_->setObjectName(QStringLiteral("previewCheckBox"));
    previewCheckBox_->setChecked(true);
    previewCheckBox_->setFixedHeight(25);
    previewPane_ = new QPlainTextEdit(strip);
    previewPane_->setObjectName(QStringLiteral("previewPane"));
    previewPane_->setReadOnly(true);
    previewPane_->setFixedHeight(100);
    stripLayout->addWidget(previewCheckBox_);
    stripLayout->addWidget(previewPane_);
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        grid->addWidget(strip, grid->rowCount(), 0, 1, grid->columnCount());
    }
    resize(width(), height() + kStripHeight);
    ShowWholeTexts();
    connect(this, &QFileDialog::currentChanged, this, &PreviewOpenDialog::ShowPreviewOf);
}

void PreviewOpenDialog::ShowWholeTexts()
{
    // Size, type and date as wide as their texts; the names take the rest.
    if (auto* details = findChild<QTreeView*>(QStringLiteral("treeView"))) {
        // A stretched last section would override the width by contents that its column gets
        // below.
        details->header()->setStretchLastSection(false);
        details->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < 4; ++column) {
            details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        }
    }
    // The places on the left as wide as their names.
    if (auto* splitter = findChild<QSplitter*>(QStringLiteral("splitter"))) {
        if (auto* places = findChild<QWidget*>(QStringLiteral("sidebar"))) {
            const int wanted = places->sizeHint().width();
            QList<int> sizes = splitter->sizes();
            if (sizes.size() == 2 && sizes[0] < wanted) {
                // Places 100 wide that want 150, beside a list of 400: the dialog grows by 50 and
                // the sizes become 150 and 350, still 500 in all.
                resize(width() + wanted - sizes[0], height());
                sizes[1] += sizes[0] - wanted;
                sizes[0] = wanted;
                splitter->setSizes(sizes);
            }
        }
    }
}

void PreviewOpenDialog::ApplyFilter(int index)
{
    // A box without a selection reports row -1, which arrives as 0 and leaves the last entry in
    // force. An empty list of entries also ends here.
    if (index < 1 || index > static_cast<int>(entries_.size())) {
        return;
    }
    index_ = index;
    // Setting the box signals back into this method with the same index; the comparison ends that
    // round. Entry 3, for example, is row 2.
    if (fileTypeBox_ != nullptr && fileTypeBox_->currentIndex() != index - 1) {
        fileTypeBox_->setCurrentIndex(index - 1);
    }
    // The cast is unchecked: it relies on the constructor having installed an EntryFilterModel
    // before the first call.
    static_cast<EntryFilterModel*>(proxyModel())->SetPatterns(entries_[index - 1].patterns);
}

int PreviewOpenDialog::FileTypeIndex() const
{
    return index_;
}

void PreviewOpenDialog::ShowPreviewOf(const QString& path)
{
    if (!previewCheckBox_->isChecked()) {
        previewPane_->clear();
        return;
    }
    const QFileInfo info(path);
    // Folders can become the current item too; clearing the pane keeps the text of the file before
    // from standing beside them.
    if (!info.exists() || info.isDir()) {
        previewPane_->clear();
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::information(this, QStringLiteral("Dotshift"),
                                 QStringLiteral("ファイル %1 は開けません").arg(path));
        return;
    }
    // At most kPreviewBytes are read, so a huge file costs no more than a small one, and whether
    // it is text is judged by this beginning alone.
    const QByteArray bytes = file.read(static_cast<qint64>(kPreviewBytes));
    if (IsTextFile(bytes.constData(), static_cast<long>(bytes.size()))) {
        previewPane_->setPlainText(QString::fromStdString(PreviewText(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))));
        previewPane_->repaint();
        return;
    }
    // The message waits for its answer, so the pane's text changes after it is closed.
    QMessageBox::warning(
        this, QStringLiteral("警告"),
        QStringLiteral("ファイルのプレビューが出来ません。\n(ファイルタイプが違います。)"));
    previewPane_->setPlainText(QStringLiteral("ﾌﾟﾚﾋﾞｭｰ不可"));
}

}  // namespace dotshift
