/*
 * Builds the main window in code, keeps its widgets in step with the settings, and starts the
 * conversion. The constructor creates the controls and menus first, because FormCreate then loads
 * the settings and ticks menu items that must already exist. The first show event copies the
 * stored direction and format into the radio buttons, and closing reads them back before saving.
 * Button and menu handlers do little themselves: they pass the window on to functions outside the
 * class, or write straight into `settings_`. A run is called directly from a button click, so
 * `runActive_` and `closing_` tell the code what is going on while events arrive in the middle of
 * it.
 */
#include "app/MainUnit.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QUrl>

#include "app/OptionsMenu.h"
#include "dialogs/CharNotInSet.h"
#include "dialogs/FolderBrowser.h"
#include "dialogs/KeyFilter.h"
#include "dialogs/OpenFileCommand.h"
#include "dialogs/OpenFilter.h"
#include "windows/SetUnit.h"
#include "windows/UserForm.h"
#include "app/RecentFileList.h"
#include "app/SelectSourceFile.h"
#include "app/SettingsFile.h"
#include "engine/ConversionRun.h"
#include "platform/FileWriter.h"
#include "windows/JapaneseFonts.h"
#include "windows/DocumentView.h"

namespace dotshift {

namespace {

// The position in this list is the button id in `formatGroup_`, and settings_.Reng is stored as
// that position plus one: the third caption has id 2 and is saved as 3. Reordering the entries
// would change the meaning of settings already saved.
const QStringList kFormatCaptions = {
    QStringLiteral("1 <--> 0.1"),          QStringLiteral("1 <--> 0.01"),
    QStringLiteral("1 <--> 0.001 (1μ)"),   QStringLiteral("1 <--> 0.0001(0.1μ)"),
    QStringLiteral("1 <--> 0.00001"),      QStringLiteral("1 <--> 0.000001"),
};

// The position is the value stored in settings_.keta, so the caption for two digits, at index 2,
// stands for keta 2. BuildMenus reads exactly six entries; a shorter list would be read past its
// end.
const QStringList kKetaCaptions = {
    QStringLiteral("桁揃え無し"),     QStringLiteral("小数点以上１桁"), QStringLiteral("小数点以上２桁"),
    QStringLiteral("小数点以上３桁"), QStringLiteral("小数点以上４桁"), QStringLiteral("小数点以上５桁"),
};

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

TMainForm::TMainForm(QString settingsPath, const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), settingsPath_(std::move(settingsPath))
{
    setObjectName(QStringLiteral("MainForm"));
    // Spelling out the hints leaves out the maximize button, which suits a central area of fixed
    // size.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(JapaneseFonts::Proportional());
    BuildControls();
    BuildMenus();
    setAcceptDrops(true);
    // Must stay last: it ticks op1_, op3_ and one of ketaItems_, and a file named on the command
    // line goes through SelectSourceFile, which works on the finished window.
    FormCreate(arguments);
}

TMainForm::~TMainForm() = default;

// Places every control by fixed pixel positions, without layouts, so a change to one rectangle
// moves nothing else and overlaps have to be checked by hand. Widgets are owned by their Qt
// parents; the members are plain pointers for later access.
void TMainForm::BuildControls()
{
    auto* central = new QWidget(this);
    central->setFixedSize(502, 445);
    setCentralWidget(central);

    auto* panel1 = new QFrame(central);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel1->setGeometry(0, 0, 502, 229);

    // Entry 0 is left empty here and in `editPlaces`, so that index, field number and object name
    // agree: index 1 is LabeledEdit1.
    const QStringList editLabels = {QString(), QStringLiteral("変換前ﾌｧｲﾙ名"),
                                    QStringLiteral("ﾌｫﾙﾀﾞ(変換後)"), QStringLiteral("ﾌｧｲﾙ名（変換後)"),
                                    QStringLiteral("拡張子(変換後後)")};
    const std::array<QRect, 5> editPlaces = {QRect(), QRect(5, 20, 380, 20), QRect(5, 80, 380, 20),
                                             QRect(5, 120, 150, 20), QRect(160, 120, 80, 20)};
    for (int i = 1; i <= 4; ++i) {
        auto* label = new QLabel(editLabels[i], panel1);
        label->setObjectName(QStringLiteral("LabeledEdit%1Label").arg(i));
        // The label is 14 high and starts 15 above its field: field 2 at y 80 has its label from
        // 65 to 79, leaving one pixel between them.
        label->setGeometry(editPlaces[i].x(), editPlaces[i].y() - 15, editPlaces[i].width(), 14);
        edits_[i] = new QLineEdit(panel1);
        edits_[i]->setObjectName(QStringLiteral("LabeledEdit%1").arg(i));
        edits_[i]->setGeometry(editPlaces[i]);
        label->setBuddy(edits_[i]);
    }

    auto makeButton = [panel1](int number, const QString& caption, QRect place) {
        auto* button = new QPushButton(caption, panel1);
        button->setObjectName(QStringLiteral("Button%1").arg(number));
        button->setGeometry(place);
        return button;
    };
    buttons_[1] = makeButton(1, QStringLiteral("..."), QRect(400, 20, 20, 20));
    buttons_[2] = makeButton(2, QStringLiteral("..."), QRect(400, 80, 20, 20));
    buttons_[3] = makeButton(3, QStringLiteral("開始"), QRect(8, 152, 80, 25));
    buttons_[4] = makeButton(4, QStringLiteral("中止"), QRect(96, 152, 80, 25));
    buttons_[5] = makeButton(5, QStringLiteral("終了"), QRect(185, 152, 80, 25));
    // There is no run to stop yet.
    buttons_[4]->setEnabled(false);

    radios_[1] = new QRadioButton(QStringLiteral("小数点有り"), panel1);
    radios_[1]->setObjectName(QStringLiteral("RadioButton1"));
    radios_[1]->setGeometry(280, 110, 83, 17);
    radios_[2] = new QRadioButton(QStringLiteral("小数点無し"), panel1);
    radios_[2]->setObjectName(QStringLiteral("RadioButton2"));
    radios_[2]->setGeometry(280, 130, 83, 17);
    // Both may stand unchecked (a Style that is neither 1 nor 2).
    auto* directions = new QButtonGroup(this);
    directions->setExclusive(true);
    directions->addButton(radios_[1]);
    directions->addButton(radios_[2]);
    // Exclusion is left to the button group alone. Radio buttons sharing a parent would otherwise
    // exclude each other by Qt's default.
    radios_[1]->setAutoExclusive(false);
    radios_[2]->setAutoExclusive(false);

    radioGroup1_ = new QGroupBox(QStringLiteral("書式ﾀｲﾌﾟ"), panel1);
    radioGroup1_->setObjectName(QStringLiteral("RadioGroup1"));
    radioGroup1_->setGeometry(360, 105, 140, 120);
    formatGroup_ = new QButtonGroup(this);
    formatGroup_->setExclusive(true);
    for (int i = 0; i < kFormatCaptions.size(); ++i) {
        auto* item = new QRadioButton(kFormatCaptions[i], radioGroup1_);
        item->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        // Rows are 16 apart: the last one, i = 5, starts at 18 + 80 = 98 and ends at 114, inside
        // the box height of 120. A seventh caption would not fit.
        item->setGeometry(8, 18 + i * 16, 128, 16);
        item->setAutoExclusive(false);
        formatGroup_->addButton(item, i);
    }

    label1_ = new QLabel(QStringLiteral("名前:"), central);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setGeometry(0, 236, 502, 14);

    richEdit1_ = new DocumentView(central);
    richEdit1_->setObjectName(QStringLiteral("RichEdit1"));
    // `document_` is a member whose address stays the same whatever is loaded into it, so the view
    // is given the pointer only once.
    richEdit1_->SetDocument(&document_);
    richEdit1_->setGeometry(0, 252, 273, 194);
    memo1_ = new QPlainTextEdit(central);
    memo1_->setObjectName(QStringLiteral("Memo1"));
    memo1_->setGeometry(280, 252, 221, 194);
    memo1_->setFont(JapaneseFonts::Monospaced());
    memo1_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo1_->setPlainText(QStringLiteral("----- ﾛｸﾞ -----"));

    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("ProgressBar"));
    progressBar_->setFixedWidth(100);
    progressBar_->setTextVisible(false);
    // Range and position equal the initial progressMin_, progressMax_ and progressPos_, so bar and
    // members agree before the first flush.
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    statusPanel2_ = new QLabel(this);
    statusPanel2_->setObjectName(QStringLiteral("StatusPanel2"));
    statusPanel2_->setMinimumWidth(50);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->setSizeGripEnabled(false);
    statusBar()->setFixedHeight(21);
    statusBar()->addWidget(progressBar_);
    statusBar()->addWidget(statusPanel2_, 1);

    // The order of the Tab key, which differs from the order of creation: the first browse button
    // comes between fields 3 and 4. setTabOrder links two widgets at a time, so the 14 entries
    // take 13 calls, each starting where the one before ended.
    QWidget* order[] = {edits_[1],   edits_[2],   edits_[3],   buttons_[1], edits_[4],
                        buttons_[2], buttons_[3], buttons_[4], buttons_[5], radios_[1],
                        radios_[2],  radioGroup1_, richEdit1_, memo1_};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        setTabOrder(order[i], order[i + 1]);
    }

    // Only the three output fields refuse characters; field 1, the source path, has no filter.
    KeyFilter::RefuseCharacters(edits_[2], FolderFieldRule().refused, FolderFieldRule().message);
    KeyFilter::RefuseCharacters(edits_[3], NameFieldRule().refused, NameFieldRule().message);
    KeyFilter::RefuseCharacters(edits_[4], ExtensionFieldRule().refused,
                                ExtensionFieldRule().message);

    // `openFilter_` is read at the click, not when connecting, so a filter rebuilt from the
    // settings menu applies to the next open.
    connect(buttons_[1], &QPushButton::clicked, this,
            [this] { OpenSourceFile(*this, this, openFilter_); });
    connect(buttons_[2], &QPushButton::clicked, this, [this] {
        // The folder dialog is passed in as a function, so BrowseOutputFolder asks for a folder
        // without having to know this window as a dialog parent.
        BrowseOutputFolder(*this, [this](const std::string& prompt, const std::string& start) {
            return ChooseFolderWithDialog(this, prompt, start);
        });
    });
    connect(buttons_[3], &QPushButton::clicked, this, [this] { Button3Clicked(); });
    // The run occupies this same thread, so a click here is delivered only when the run lets the
    // event loop turn.
    connect(buttons_[4], &QPushButton::clicked, this, [this] { Button4Click(*this); });
    connect(buttons_[5], &QPushButton::clicked, this, [this] { close(); });
}

void TMainForm::BuildMenus()
{
    QMenuBar* bar = menuBar();
    auto addAction = [this](QMenu* menu, const char* name, const QString& caption) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    auto placeholder = [](QAction* action) { action->setEnabled(false); };

    QMenu* fileMenu = bar->addMenu(QStringLiteral("ファイル"));
    fileMenu->setObjectName(QStringLiteral("file_menu"));
    placeholder(addAction(fileMenu, "DeskTop_set", QStringLiteral("ﾃﾞｨｽｸﾄｯﾌﾟにｼｮｰﾄｶｯﾄ作成")));
    placeholder(addAction(fileMenu, "SendTo_set", QStringLiteral("SendTo(送る)に登録")));
    fileMenu->addSeparator()->setObjectName(QStringLiteral("FileNone4"));
    // The five slots are created once and stay hidden until there is something to show in them.
    // Slot i belongs to entry i of the recent list, and the entry is looked up when clicked, so
    // the list may change without reconnecting anything.
    for (int i = 0; i < 5; ++i) {
        menuFiles_[i] = addAction(fileMenu, "", QString());
        menuFiles_[i]->setObjectName(QStringLiteral("MenuFile%1").arg(i));
        menuFiles_[i]->setVisible(false);
        connect(menuFiles_[i], &QAction::triggered, this, [this, i] {
            OpenRecentFile(*this, *settings_.RecentFiles()[static_cast<std::size_t>(i)]);
        });
    }
    fileNone3_ = fileMenu->addSeparator();
    fileNone3_->setObjectName(QStringLiteral("FileNone3"));
    fileNone3_->setVisible(false);
    connect(addAction(fileMenu, "FileExit1", QStringLiteral("終了")), &QAction::triggered, this,
            [this] { close(); });

    QMenu* opMenu = bar->addMenu(QStringLiteral("ｵﾌﾟｼｮﾝ"));
    opMenu->setObjectName(QStringLiteral("OpMenu"));
    op1_ = addAction(opMenu, "op1", QStringLiteral("ｺﾝﾊﾟｲﾙ後ﾌｧｲﾙをｿｰｽﾌｧｲﾙﾌｫﾙﾀﾞ"));
    op1_->setCheckable(true);
    // `triggered` fires for the user's clicks but not for setChecked, so ticking the item from the
    // loaded settings in FormCreate does not write back into them.
    connect(op1_, &QAction::triggered, this,
            [this](bool checked) { settings_.ChgPath_Flg = YesNo(checked); });
    connect(addAction(opMenu, "op2", QStringLiteral("変換しないｱﾄﾞﾚｽを編集")), &QAction::triggered,
            this, [this] {
                // Null until SetWindows has been called; the menu item does nothing before that.
                if (setdForm_ != nullptr) {
                    setdForm_->ShowModal();
                }
            });
    op3_ = addAction(opMenu, "op3", QStringLiteral("小数点有り変換で末尾の０は付けない"));
    op3_->setCheckable(true);
    connect(op3_, &QAction::triggered, this,
            [this](bool checked) { settings_.op3 = YesNo(checked); });
    QMenu* op4 = opMenu->addMenu(QStringLiteral("小数点有り変換で小数点以上の桁数（揃え）"));
    op4->menuAction()->setObjectName(QStringLiteral("op4"));
    auto* ketaGroup = new QActionGroup(this);
    // At most one item is ticked, and none when KetaItemFor finds no item for the stored value.
    // This policy also lets a click untick the current item, which the handler below undoes.
    ketaGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (int tag = 0; tag < 6; ++tag) {
        QAction* item = op4->addAction(kKetaCaptions[tag]);
        item->setObjectName(QStringLiteral("k%1").arg(tag));
        item->setCheckable(true);
        item->setData(tag);
        ketaGroup->addAction(item);
        ketaItems_[static_cast<std::size_t>(tag)] = item;
        connect(item, &QAction::triggered, this, [this, item, tag] {
            item->setChecked(true);  // a click on the checked item keeps it checked
            settings_.keta = tag;
        });
    }

    QMenu* setting = bar->addMenu(QStringLiteral("設定"));
    setting->setObjectName(QStringLiteral("setting"));
    connect(addAction(setting, "User_op", QStringLiteral("ﾕｰｻﾞ定義(拡張子)")), &QAction::triggered,
            this, [this] {
                if (userForm_ != nullptr) {
                    userForm_->ShowModal();
                }
                // Has to follow ShowModal: the filter is built from the settings as they stand
                // after the user-defined types were edited.
                openFilter_ = BuildOpenFilter(settings_);
            });

    QMenu* help = bar->addMenu(QStringLiteral("ﾍﾙﾌﾟ"));
    help->setObjectName(QStringLiteral("Menu_help"));
    placeholder(addAction(help, "Menu_hp", QStringLiteral("ﾎｰﾑﾍﾟｰｼﾞ")));
    placeholder(addAction(help, "Menu_add", QStringLiteral("ﾒｰﾙ")));
    help->addSeparator()->setObjectName(QStringLiteral("Helpnon"));
    placeholder(addAction(help, "Menu_ver", QStringLiteral("ﾊﾞｰｼﾞｮﾝ")));
}

// Loads the settings and applies those shown in the menus. A settings file that cannot be read
// counts as an empty one, so LoadSettings decides the values in that case too. Direction and
// format type wait for FormShow.
void TMainForm::FormCreate(const QStringList& arguments)
{
    const auto bytes = platform::ReadWholeFile(settingsPath_);
    const LoadedSettings loaded = LoadSettings(SettingsFile::FromBytes(bytes.value_or("")));
    settings_ = loaded.settings;
    // move and the x() and y() saved in FormCloseQuery both include the window frame, so the
    // position does not creep from one session to the next.
    move(loaded.mainWindow.Left, loaded.mainWindow.Top);

    op1_->setChecked(IsYes(settings_.ChgPath_Flg));
    op3_->setChecked(IsYes(settings_.op3));
    if (const auto item = KetaItemFor(settings_.keta)) {
        ketaItems_[static_cast<std::size_t>(*item)]->setChecked(true);
    }
    openFilter_ = BuildOpenFilter(settings_);

    // Starts at 1 to skip the program name. The first argument containing the folder separator is
    // taken and the rest are ignored: with "/" as separator, the arguments `-x part.nc /a/b.nc
    // /c/d.nc` select /a/b.nc, and the bare name part.nc is passed over.
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i].contains(QLatin1Char(NativePaths().folder))) {
            SelectSourceFile(*this, arguments[i].toStdString(), FolderOption::Ignored);
            break;
        }
    }
}

// Qt sends show events again, for instance when a minimized window is restored. Without the flag,
// FormShow would then put the stored direction and format back over choices the user has made
// since, as those reach `settings_` only through RefreshStyleAndReng.
void TMainForm::showEvent(QShowEvent* event)
{
    if (!shownOnce_) {
        shownOnce_ = true;
        FormShow();
    }
    QMainWindow::showEvent(event);
}

void TMainForm::FormShow()
{
    // A Style of 1 or 2 checks one button; with any other value both calls pass false and neither
    // is checked.
    SetRadioChecked(1, settings_.Style == 1);
    SetRadioChecked(2, settings_.Style == 2);
    SetFormatIndex(FormatIndexForReng(settings_.Reng));
    RefreshRecentMenu(*this);
    setWindowTitle(QStringLiteral("ドットシフト Ver") + QString::fromLatin1(kVersion));
}

// The way back from the radio buttons to `settings_`. When neither direction is checked, Style
// keeps its value, so a stored 5, say, survives opening and closing the window.
void TMainForm::RefreshStyleAndReng()
{
    if (RadioChecked(1)) {
        settings_.Style = 1;
    } else if (RadioChecked(2)) {
        settings_.Style = 2;
    }
    // Positions count from 0 and Reng from 1: the first format is stored as 1.
    settings_.Reng = FormatIndex() + 1;
}

// Saves the settings and returns true in every case; a failed write is reported but does not keep
// the window open. The radio buttons must be read first, or the file would get the old direction
// and format.
bool TMainForm::FormCloseQuery()
{
    RefreshStyleAndReng();
    // Read afresh: lines that are not ours, written meanwhile by anyone, are kept.
    SettingsFile file =
        SettingsFile::FromBytes(platform::ReadWholeFile(settingsPath_).value_or(""));
    SaveSettings(file, settings_, WindowPosition{x(), y()});
    if (const auto problem = platform::WriteFileAtomically(settingsPath_, file.ToBytes())) {
        QMessageBox::critical(this, QStringLiteral("Dotshift"), Q(*problem));
    }
    // Done whether or not the write worked, so that closing in the middle of a run does not leave
    // the screen saver switched off.
    screenSaver_.SetActive(true);
    return true;
}

// Accepts the event on both paths. Once `closing_` is set, a further close event skips the saving,
// so the file is not written again.
void TMainForm::closeEvent(QCloseEvent* event)
{
    if (closing_) {
        event->accept();
        return;
    }
    FormCloseQuery();
    closing_ = true;  // a run in progress ends at its next turn, without a word
    event->accept();
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepts several files as well; the count is tested on dropping, where a message can explain
    // the refusal.
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void TMainForm::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    if (urls.size() != 1) {
        ShowMessage("複数は不可です。", "確認", MessageIcon::Error);
        return;
    }
    // A URL that is not a local file is passed on as its full text, since it has no local path.
    const QString path = urls.first().isLocalFile() ? urls.first().toLocalFile()
                                                    : urls.first().toString();
    SelectSourceFile(*this, path.toStdString(), FolderOption::Tested);
    // Must follow SelectSourceFile: the name is taken from field 1 as it then stands, not from
    // `path`.
    AddRecentFile(*this, EditText(1));
}

void TMainForm::Button3Clicked()
{
    // The run can let events through before it returns, so a second click may arrive while the
    // first is still being handled; it is dropped here.
    if (runActive_) {
        return;
    }
    runActive_ = true;
    yieldClock_.start();
    Button3Click(*this);
    // Shows what was still waiting for a flush when the run ended, so the last status text and
    // progress are not lost. `runActive_` is cleared only after that.
    FlushToWidgets();
    runActive_ = false;
}

}  // namespace dotshift
