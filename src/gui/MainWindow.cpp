/*
 * Runs the main window: path fields, conversion choices, a source pane, a log pane and the menus,
 * all working on settings_, which is read at the start and saved on closing. The constructor
 * builds the controls and menus before it loads the settings, because loading ticks menu items;
 * the first showEvent then fits the window to its screen and shows the stored choices. Conversions
 * and verifications share runActive_: it is set before either starts, and RunOver clears it,
 * unlocks the fields and calls what WhenIdle queued meanwhile. Closing cancels the work, and the
 * destructor waits for it.
 */
#include "gui/MainWindow.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

#include "app/BrowseOutputFolder.h"
#include "app/ConversionRun.h"
#include "app/FileTypeList.h"
#include "app/OptionChoices.h"
#include "app/RecentFileList.h"
#include "app/RefusedCharacters.h"
#include "app/SelectSourceFile.h"
#include "gui/VerifyCommand.h"
#include "app/ProgramVerification.h"
#include "app/SettingsFile.h"
#include "app/SettingsFileReader.h"
#include "gui/Controls.h"
#include "gui/DocumentView.h"
#include "gui/MenuKeys.h"
#include "gui/PaneDocumentBuilder.h"
#include "gui/FileTypesWindow.h"
#include "gui/FolderDialog.h"
#include "gui/HelpCommands.h"
#include "gui/JapaneseFonts.h"
#include "gui/KeepLettersWindow.h"
#include "gui/KeyFilter.h"
#include "gui/OpenSourceCommand.h"
#include "gui/ShortcutCommands.h"
#include "platform/CommandLineSource.h"
#include "platform/FileWriter.h"

namespace dotshift {

namespace {

// The order counts: BuildControls gives entry i the button id i + 1, so 0.001 at index 2 gets id
// 3, its number of decimal places.
const QStringList kIncrementCaptions = {
    QStringLiteral("1 <--> 0.1"),        QStringLiteral("1 <--> 0.01"),
    QStringLiteral("1 <--> 0.001 (1μ)"), QStringLiteral("1 <--> 0.0001(0.1μ)"),
    QStringLiteral("1 <--> 0.00001"),    QStringLiteral("1 <--> 0.000001"),
};

// The index is the number stored in settings_.alignDigits: 0 is no alignment, 3 is three digits
// before the decimal point. BuildMenus walks the indexes 0 to 5, so this table, that loop and
// alignItems_ have to change together.
const QStringList kAlignCaptions = {
    QStringLiteral("桁揃え無し"),     QStringLiteral("小数点以上１桁"),
    QStringLiteral("小数点以上２桁"), QStringLiteral("小数点以上３桁"),
    QStringLiteral("小数点以上４桁"), QStringLiteral("小数点以上５桁"),
};

// Reads the bytes as UTF-8, so that is what the strings handed to it must hold.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

MainWindow::MainWindow(QString settingsPath, const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), settingsPath_(std::move(settingsPath))
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(JapaneseFonts::Proportional());
    BuildControls();
    BuildMenus();
    setAcceptDrops(true);
    // Connected before the arguments are looked at, so that the end of work begun from then on
    // reaches WorkEnded.
    connect(&workWatcher_, &QFutureWatcherBase::finished, this, &MainWindow::WorkEnded);
    LoadSettingsAndArguments(arguments);
}

MainWindow::~MainWindow()
{
    // The work must not outlive what it reads and reports to.
    CancelWork();
    // Cancelled first, so that this wait need not last for the whole of the work.
    workFuture_.waitForFinished();
}

// Makes the controls with empty rectangles and leaves their places to PlaceControls, which can
// then run again whenever the font or the screen changes. The widgets belong to their Qt parents,
// so nothing made here is deleted by hand.
void MainWindow::BuildControls()
{
    central_ = new QWidget(this);
    setCentralWidget(central_);

    pathPanel_ = new QFrame(central_);
    pathPanel_->setObjectName(QStringLiteral("pathPanel"));
    pathPanel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    sourcePathEdit_ =
        AddLabeledField(pathPanel_, "sourcePathEdit", QStringLiteral("変換前ﾌｧｲﾙ名"), QRect());
    outputFolderEdit_ =
        AddLabeledField(pathPanel_, "outputFolderEdit", QStringLiteral("ﾌｫﾙﾀﾞ(変換後)"), QRect());
    outputNameEdit_ =
        AddLabeledField(pathPanel_, "outputNameEdit", QStringLiteral("ﾌｧｲﾙ名（変換後)"), QRect());
    outputExtensionEdit_ = AddLabeledField(pathPanel_, "outputExtensionEdit",
                                           QStringLiteral("拡張子(変換後後)"), QRect());

    browseSourceButton_ = AddButton(pathPanel_, "browseSourceButton", QStringLiteral("..."),
                                    QRect(), QStringLiteral("変換前ﾌｧｲﾙを選択"));
    browseFolderButton_ = AddButton(pathPanel_, "browseFolderButton", QStringLiteral("..."),
                                    QRect(), QStringLiteral("ﾌｫﾙﾀﾞを選択"));
    startButton_ = AddButton(pathPanel_, "startButton", QStringLiteral("開始"), QRect());
    abortButton_ = AddButton(pathPanel_, "abortButton", QStringLiteral("中止"), QRect());
    exitButton_ = AddButton(pathPanel_, "exitButton", QStringLiteral("終了"), QRect());
    abortButton_->setEnabled(false);

    withPointRadio_ = new QRadioButton(QStringLiteral("小数点有り"), pathPanel_);
    withPointRadio_->setObjectName(QStringLiteral("withPointRadio"));
    withPointRadio_->setAccessibleName(withPointRadio_->text());
    withoutPointRadio_ = new QRadioButton(QStringLiteral("小数点無し"), pathPanel_);
    withoutPointRadio_->setObjectName(QStringLiteral("withoutPointRadio"));
    withoutPointRadio_->setAccessibleName(withoutPointRadio_->text());
    // Both may stand unchecked (a stored direction that is neither 1 nor 2).
    directionGroup_ = new QButtonGroup(this);
    // An exclusive group may start with no button checked, but once one is checked a click can
    // only move the mark to another, not clear it.
    directionGroup_->setExclusive(true);
    directionGroup_->addButton(withPointRadio_);
    directionGroup_->addButton(withoutPointRadio_);
    TabStopOnChecked(directionGroup_);

    incrementBox_ = new QGroupBox(QStringLiteral("書式ﾀｲﾌﾟ"), pathPanel_);
    incrementBox_->setObjectName(QStringLiteral("incrementBox"));
    incrementBox_->setAccessibleName(incrementBox_->title());
    incrementGroup_ = new QButtonGroup(this);
    incrementGroup_->setExclusive(true);
    for (int i = 0; i < kIncrementCaptions.size(); ++i) {
        auto* item = new QRadioButton(kIncrementCaptions[i], incrementBox_);
        item->setObjectName(QStringLiteral("incrementRadio%1").arg(i + 1));
        item->setAccessibleName(kIncrementCaptions[i]);
        incrementGroup_->addButton(item, i + 1);  // the id is the increment's decimal places
    }
    TabStopOnChecked(incrementGroup_);

    outputCaption_ = new QLabel(QStringLiteral("名前:"), central_);
    outputCaption_->setObjectName(QStringLiteral("outputCaptionLabel"));

    sourcePane_ = new DocumentView(central_);
    sourcePane_->setObjectName(QStringLiteral("sourcePane"));
    sourcePane_->setAccessibleName(QStringLiteral("変換前ﾃﾞｰﾀ"));
    sourcePane_->SetDocument(&document_);
    logPane_ = new QPlainTextEdit(central_);
    logPane_->setObjectName(QStringLiteral("logPane"));
    logPane_->setAccessibleName(QStringLiteral("ﾛｸﾞ"));
    logPane_->setFont(JapaneseFonts::Monospaced());
    logPane_->setLineWrapMode(QPlainTextEdit::NoWrap);
    logPane_->setTabChangesFocus(true);
    logPane_->setPlainText(QStringLiteral("----- ﾛｸﾞ -----"));
    // This has to come before the interaction flags are set: setReadOnly(true) itself resets them
    // to selection by mouse and would take the keyboard selection away again.
    logPane_->setReadOnly(true);  // the run writes it; a person reads and copies it
    // Read-only, it would show no caret: with one, the keyboard's focus can be seen there too.
    logPane_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A file dropped anywhere on the window is a dropped file: no field or pane takes it as text
    // of its own, so the drop reaches the window.
    for (QWidget* taker : std::initializer_list<QWidget*>{
             sourcePathEdit_, outputFolderEdit_, outputNameEdit_, outputExtensionEdit_, logPane_,
             logPane_->viewport(), sourcePane_, sourcePane_->viewport()}) {
        // The viewports are listed beside their panes because in a scroll area it is the viewport
        // that lies under the mouse and gets the drop.
        taker->setAcceptDrops(false);
    }

    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("progressBar"));
    progressBar_->setTextVisible(false);
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName(QStringLiteral("statusLabel"));
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(progressBar_);
    statusBar()->addWidget(statusLabel_, 1);
    encodingLabel_ = new QLabel(this);
    encodingLabel_->setObjectName(QStringLiteral("encodingLabel"));
    encodingLabel_->setAccessibleName(QStringLiteral("文字コード"));
    statusBar()->addPermanentWidget(encodingLabel_);
    // Needs every control it places to exist already, the status bar's labels among them.
    PlaceControls();
    // The window keeps the size of its contents: it cannot be resized into a blank area.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // setTabOrder puts its second widget right after its first, so the pairs must be linked from
    // the front: fourteen entries give thirteen calls, each starting where the one before ended. A
    // new control gets its turn by its place in this list.
    QWidget* order[] = {sourcePathEdit_,      outputFolderEdit_,
                        outputNameEdit_,      browseSourceButton_,
                        outputExtensionEdit_, browseFolderButton_,
                        startButton_,         abortButton_,
                        exitButton_,          withPointRadio_,
                        withoutPointRadio_,   incrementBox_,
                        sourcePane_,          logPane_};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        setTabOrder(order[i], order[i + 1]);
    }

    // The returned filters are not kept, since each belongs to its field. The source path field
    // gets none here.
    KeyFilter::RefuseCharacters(outputFolderEdit_, FolderFieldRule().refused,
                                FolderFieldRule().message);
    KeyFilter::RefuseCharacters(outputNameEdit_, NameFieldRule().refused, NameFieldRule().message);
    KeyFilter::RefuseCharacters(outputExtensionEdit_, ExtensionFieldRule().refused,
                                ExtensionFieldRule().message);

    // The list is looked up at the click, so a list rebuilt after the user's file types were
    // edited is the one used.
    connect(browseSourceButton_, &QPushButton::clicked, this,
            [this] { OpenSourceFile(*this, this, fileTypeList_); });
    connect(browseFolderButton_, &QPushButton::clicked, this, [this] {
        BrowseOutputFolder(*this, [this](const std::string& prompt, const std::string& start) {
            return ChooseFolderWithDialog(this, prompt, start);
        });
    });
    connect(startButton_, &QPushButton::clicked, this, [this] { StartClicked(); });
    connect(abortButton_, &QPushButton::clicked, this, [this] {
        RequestAbort(*this);
        CancelWork();
    });
    // close() leads to closeEvent, so this button saves the settings just as the window's own
    // close button does. The exit item of the file menu goes the same way.
    connect(exitButton_, &QPushButton::clicked, this, [this] { close(); });
}

// Works out every place afresh from the designed rectangles and the present font scale, never from
// the places the widgets have now, so repeated calls do not add up rounding errors. It is called
// when the controls are built, on a font change, at the first showing and when the window moves to
// another screen.
void MainWindow::PlaceControls()
{
    const double scale = FontScale(this);
    auto place = [scale](QWidget* widget, QRect designed) {
        widget->setGeometry(Scaled(designed, scale));
    };
    // The designed height, or what the screen has room for: a large font on a small screen
    // takes its room from the two panes at the bottom, never from the status bar.
    const int designedHeight = Scaled(446, scale);
    // The menu bar and the status bar lie outside the central widget, so their height comes off
    // the screen's room first. The 21 must match the status bar height set near the end of this
    // method.
    const int barsHeight = menuBar()->sizeHint().height() + Scaled(21, scale);
    const int panesTop = Scaled(252, scale);
    // The least pane height also enters the upper bound, because std::clamp needs its bounds in
    // order. At scale 1 the central height lies between 252 + 60 = 312 and 446: with 400 of room
    // and bars of 45 it becomes 355, which leaves 103 for the panes; with 300 of room it stays at
    // 312.
    const int leastPaneHeight = Scaled(60, scale);
    const int centralHeight =
        std::clamp(ClientRoomOnScreen(this).height() - barsHeight, panesTop + leastPaneHeight,
                   std::max(designedHeight, panesTop + leastPaneHeight));
    central_->setFixedSize(Scaled(502, scale), centralHeight);
    place(pathPanel_, QRect(0, 0, 502, 229));
    PlaceLabeledField(sourcePathEdit_, Scaled(QRect(5, 20, 380, 20), scale));
    PlaceLabeledField(outputFolderEdit_, Scaled(QRect(5, 80, 380, 20), scale));
    PlaceLabeledField(outputNameEdit_, Scaled(QRect(5, 120, 150, 20), scale));
    PlaceLabeledField(outputExtensionEdit_, Scaled(QRect(160, 120, 80, 20), scale));
    place(browseSourceButton_, QRect(400, 20, 20, 20));
    place(browseFolderButton_, QRect(400, 80, 20, 20));
    place(startButton_, QRect(8, 152, 80, 25));
    place(abortButton_, QRect(96, 152, 80, 25));
    place(exitButton_, QRect(185, 152, 80, 25));
    // The direction and the format type sit a little left of their first places, so that the
    // longest format type has the room it needs.
    place(withPointRadio_, QRect(258, 110, 84, 17));
    place(withoutPointRadio_, QRect(258, 130, 84, 17));
    place(incrementBox_, QRect(346, 105, 154, 120));
    const QList<QAbstractButton*> items = incrementGroup_->buttons();
    // Row i starts at 18 + 16 * i, so the six rows start at 18 to 98 and the last ends at 114,
    // inside the box's height of 120. A seventh would not fit without a taller box. The rows rely
    // on buttons() giving the items in the order they were added.
    for (int i = 0; i < items.size(); ++i) {
        place(items[i], QRect(6, 18 + i * 16, 146, 16));
    }
    place(outputCaption_, QRect(0, 236, 502, 14));
    sourcePane_->setGeometry(0, panesTop, Scaled(273, scale), centralHeight - panesTop);
    logPane_->setGeometry(Scaled(280, scale), panesTop, Scaled(221, scale),
                          centralHeight - panesTop);
    progressBar_->setFixedWidth(Scaled(100, scale));
    statusLabel_->setMinimumWidth(Scaled(50, scale));
    statusBar()->setFixedHeight(Scaled(21, scale));
    layout()->activate();  // the window takes its new size now
}

void MainWindow::changeEvent(QEvent* event)
{
    // The constructor's setFont can bring this event before BuildControls has run. Of the widgets
    // PlaceControls touches, statusLabel_ is made last, so once it is set the others are there
    // too.
    if (event->type() == QEvent::FontChange && statusLabel_ != nullptr) {
        PlaceControls();
    }
    QMainWindow::changeEvent(event);
}

// Builds the menus and connects their items. The option items write to settings_ at the click; the
// file on disk follows when SaveSettingsFile runs on closing.
void MainWindow::BuildMenus()
{
    QMenuBar* bar = menuBar();
    auto addAction = [](QMenu* menu, const char* name, const QString& caption) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };

    QMenu* fileMenu = bar->addMenu(QStringLiteral("ファイル"));
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    QAction* desktopShortcut =
        addAction(fileMenu, "desktopShortcutAction", QStringLiteral("ﾃﾞｨｽｸﾄｯﾌﾟにｼｮｰﾄｶｯﾄ作成"));
    QAction* sendTo = addAction(fileMenu, "sendToAction", QStringLiteral("SendTo(送る)に登録"));
    ConnectShortcutCommands(this, desktopShortcut, sendTo);
    fileMenu->addSeparator();
    // Taken once no run is on: a verification shows its outcome in the result window, as a run.
    connect(addAction(fileMenu, "verifyAction", QStringLiteral("照合")), &QAction::triggered, this,
            [this] {
                WhenIdle(QString(), [this] {
                    const auto programs = ChooseProgramsToVerify(*this, this, fileTypeList_);
                    // The flag is tested again because RunOver calls queued actions one after the
                    // other: a second verification from the same queue may find that the first has
                    // just set it. From here on the order is that of StartClicked: flag, lock,
                    // start, with RunOver undoing the first two.
                    if (programs && !runActive_) {
                        runActive_ = true;
                        LockRunInputs(true);
                        StartVerification(*this, programs->first, programs->second,
                                          [this] { RunOver(); });
                    }
                });
            });
    fileMenu->addSeparator();
    // Item i stands for entry i of settings_.recentFiles, which is looked up at the click, so the
    // menu and the list must keep the same order. The items start hidden, as does the separator
    // below them.
    for (int i = 0; i < 5; ++i) {
        recentFileItems_[i] = addAction(fileMenu, "", QString());
        recentFileItems_[i]->setObjectName(QStringLiteral("recentFileAction%1").arg(i + 1));
        recentFileItems_[i]->setVisible(false);
        connect(recentFileItems_[i], &QAction::triggered, this, [this, i] {
            // The file picked now, also when it is opened after a run.
            const std::string path = settings_.recentFiles[static_cast<std::size_t>(i)];
            // The path is captured by value: before a queued action gets its turn, an earlier one
            // may have changed the list of recent files.
            WhenIdle(Q(path), [this, path] { OpenRecentFile(*this, path); });
        });
    }
    recentFilesSeparator_ = fileMenu->addSeparator();
    recentFilesSeparator_->setObjectName(QStringLiteral("recentFilesSeparator"));
    recentFilesSeparator_->setVisible(false);
    connect(addAction(fileMenu, "exitAction", QStringLiteral("終了")), &QAction::triggered, this,
            [this] { close(); });

    QMenu* optionsMenu = bar->addMenu(QStringLiteral("ｵﾌﾟｼｮﾝ"));
    optionsMenu->setObjectName(QStringLiteral("optionsMenu"));
    outputFolderFollowsSourceItem_ = addAction(optionsMenu, "outputFolderFollowsSourceAction",
                                               QStringLiteral("ｺﾝﾊﾟｲﾙ後ﾌｧｲﾙをｿｰｽﾌｧｲﾙﾌｫﾙﾀﾞ"));
    outputFolderFollowsSourceItem_->setCheckable(true);
    // Connected to triggered and not to toggled: triggered comes from a person's choice, while the
    // setChecked calls in LoadSettingsAndArguments do not raise it and so write nothing back.
    connect(outputFolderFollowsSourceItem_, &QAction::triggered, this,
            [this](bool checked) { settings_.outputFolderFollowsSource = YesNo(checked); });
    connect(
        addAction(optionsMenu, "editKeepLettersAction", QStringLiteral("変換しないｱﾄﾞﾚｽを編集")),
        &QAction::triggered, this, [this] {
            // The constructor does not make this window, so the pointer may still be null; the
            // item then does nothing.
            if (keepLettersWindow_ != nullptr) {
                keepLettersWindow_->ShowModal();
            }
        });
    noTrailingZerosItem_ = addAction(optionsMenu, "noTrailingZerosAction",
                                     QStringLiteral("小数点有り変換で末尾の０は付けない"));
    noTrailingZerosItem_->setCheckable(true);
    connect(noTrailingZerosItem_, &QAction::triggered, this,
            [this](bool checked) { settings_.noTrailingZeros = YesNo(checked); });
    QMenu* alignMenu =
        optionsMenu->addMenu(QStringLiteral("小数点有り変換で小数点以上の桁数（揃え）"));
    alignMenu->menuAction()->setObjectName(QStringLiteral("alignDigitsMenu"));
    auto* alignGroup = new QActionGroup(this);
    // This policy lets the group stand with no item checked, as it does when the stored number has
    // no item. It would also let a click clear the checked item, which the handler below undoes.
    alignGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (int digits = 0; digits < 6; ++digits) {
        QAction* item = alignMenu->addAction(kAlignCaptions[digits]);
        item->setObjectName(QStringLiteral("alignDigitsAction%1").arg(digits));
        item->setCheckable(true);
        item->setData(digits);
        alignGroup->addAction(item);
        alignItems_[static_cast<std::size_t>(digits)] = item;
        connect(item, &QAction::triggered, this, [this, item, digits] {
            item->setChecked(true);  // a click on the checked item keeps it checked
            settings_.alignDigits = digits;
        });
    }
    QMenu* machineMenu = optionsMenu->addMenu(QStringLiteral("確認（警告）の機械の種類"));
    machineMenu->menuAction()->setObjectName(QStringLiteral("machineKindMenu"));
    auto* machineGroup = new QActionGroup(this);
    machineGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (const MachineKind kind : {MachineKind::Generic, MachineKind::Mill, MachineKind::Lathe}) {
        QString caption = Q(MachineKindCaption(kind));
        if (kind == MachineKind::Generic) {
            caption += QStringLiteral("（ﾏｼﾆﾝｸﾞｾﾝﾀと旋盤の両方）");
        }
        QAction* item = machineMenu->addAction(caption);
        const std::string name(MachineKindName(kind));
        item->setObjectName(QStringLiteral("%1MachineAction").arg(Q(name)));
        item->setCheckable(true);
        machineGroup->addAction(item);
        // Indexed by the enum's value, so LoadSettingsAndArguments can use the result of
        // MachineKindItemFor as an index. What goes into the settings is the kind's name, whose
        // meaning does not depend on the order of the enum.
        machineItems_[static_cast<std::size_t>(kind)] = item;
        connect(item, &QAction::triggered, this, [this, name] { settings_.machine = name; });
    }

    QMenu* settingsMenu = bar->addMenu(QStringLiteral("設定"));
    settingsMenu->setObjectName(QStringLiteral("settingsMenu"));
    connect(addAction(settingsMenu, "editFileTypesAction", QStringLiteral("ﾕｰｻﾞ定義(拡張子)")),
            &QAction::triggered, this, [this] {
                if (fileTypesWindow_ != nullptr) {
                    fileTypesWindow_->ShowModal();
                }
                // The list is derived from settings_, so it is built again once the modal window
                // has closed, whether or not anything was changed there. File selection and
                // verification both take it from this member.
                fileTypeList_ = BuildFileTypeList(settings_);
            });

    QMenu* help = bar->addMenu(QStringLiteral("ﾍﾙﾌﾟ"));
    help->setObjectName(QStringLiteral("helpMenu"));
    help->setToolTipsVisible(true);  // the mail item says why it is disabled
    QAction* homepage = addAction(help, "homepageAction", QStringLiteral("ﾎｰﾑﾍﾟｰｼﾞ"));
    QAction* mail = addAction(help, "mailAction", QStringLiteral("ﾒｰﾙ"));
    help->addSeparator();
    QAction* about = addAction(help, "aboutAction", QStringLiteral("ﾊﾞｰｼﾞｮﾝ"));
    ConnectHelpCommands(this, homepage, mail, about);

    // The captions stay as they are; the letters come from shortcuts.
    new MenuKeys(this, {{QLatin1Char('F'), fileMenu},
                        {QLatin1Char('O'), optionsMenu},
                        {QLatin1Char('S'), settingsMenu},
                        {QLatin1Char('H'), help}});
}

void MainWindow::LoadSettingsAndArguments(const QStringList& arguments)
{
    // The path is handed over as bytes in the encoding the system uses for file names, which need
    // not be the UTF-8 that toStdString alone would give.
    const SettingsFileContents contents =
        ReadSettingsFile(QFile::encodeName(settingsPath_).toStdString());
    // Kept for the window's whole life: the first showEvent tells the user about it, and
    // SaveSettingsFile writes nothing while it is set.
    settingsRefused_ = contents.refused;
    const LoadedSettings loaded = LoadSettings(SettingsFile::FromBytes(contents.bytes));
    settings_ = loaded.settings;
    // The stored place is the client area's, as it is saved; the size is the window's own.
    layout()->activate();
    // size() can be used here because activate() has just applied the layout's fixed size. This
    // place is provisional; the first showEvent corrects it for the actual screen.
    PlaceWindow(this, QRect(QPoint(loaded.mainWindow.left, loaded.mainWindow.top), size()));

    outputFolderFollowsSourceItem_->setChecked(IsYes(settings_.outputFolderFollowsSource));
    noTrailingZerosItem_->setChecked(IsYes(settings_.noTrailingZeros));
    // A stored number without an item leaves all the align items unchecked. The machine kind below
    // has no such way out: the result of MachineKindItemFor is used as an index as it is, so it
    // must always name an existing item.
    if (const auto item = AlignItemFor(settings_.alignDigits)) {
        alignItems_[static_cast<std::size_t>(*item)]->setChecked(true);
    }
    machineItems_[static_cast<std::size_t>(MachineKindItemFor(settings_.machine))]->setChecked(
        true);
    fileTypeList_ = BuildFileTypeList(settings_);

    const QString source = platform::SourceFileArgument(arguments);
    // Done last, with settings_, the menu ticks and fileTypeList_ in place. Unlike a dropped file,
    // one named on the command line is not added to the recent files at this point.
    if (!source.isEmpty()) {
        SelectSourceFile(*this, source.toStdString(), FolderOption::Ignored);
    }
}

void MainWindow::showEvent(QShowEvent* event)
{
    // A show event comes again whenever the window is hidden and shown or restored. The flag keeps
    // the placing, the message and above all the screenChanged connection from being repeated.
    if (!shownOnce_) {
        shownOnce_ = true;
        // The screen it opens on is known now: the window takes the room it has there, and
        // moves as little as needed to lie whole on it.
        auto fit = [this] {
            PlaceControls();
            PlaceWindow(this, QRect(geometry().topLeft(), size()));
        };
        fit();
        // windowHandle() is null until the native window has been made, so this cannot be
        // connected in the constructor. The connection keeps its own copy of fit, which captures
        // nothing but this.
        connect(windowHandle(), &QWindow::screenChanged, this, fit);
        ShowStoredChoices();
        if (settingsRefused_) {
            // Once the window is up and the event loop runs (a termination signal still ends it).
            QTimer::singleShot(0, this, [this] {
                ShowMessage(
                    *settingsRefused_ +
                        "\n既定の設定で起動します。終了時にもこのファイルには書き込みません。",
                    "確認", MessageIcon::Warning);
            });
        }
    }
    QMainWindow::showEvent(event);
}

// Carries the loaded settings over to the radio buttons, the recent files menu and the title. It
// needs settings_ filled, which the constructor has seen to before the first showEvent calls this.
void MainWindow::ShowStoredChoices()
{
    ShowDirection(DirectionItemFor(settings_.direction));
    ShowIncrement(IncrementItemFor(settings_.increment));
    RefreshRecentMenu(*this);
    setWindowTitle(QStringLiteral("ドットシフト Ver") + QString::fromLatin1(kVersion));
}

// Writes settings_ into the settings file. Each failure shows a box and returns; closeEvent goes
// on regardless, so the window closes even when nothing could be saved.
void MainWindow::SaveSettingsFile()
{
    TakeChoicesIntoSettings(*this);
    // Stands before the first return, so that no way out of this method skips it.
    screenSaver_.SetActive(true);
    if (settingsRefused_) {
        return;  // said at the start
    }
    // Read afresh: lines that are not ours, written meanwhile by anyone, are kept.
    const SettingsFileContents contents =
        ReadSettingsFile(QFile::encodeName(settingsPath_).toStdString());
    // A file that was readable at the start may be refused now. It is then left as it is, since
    // writing without its present contents would lose the lines that are to be kept.
    if (contents.refused) {
        QMessageBox::critical(this, QStringLiteral("Dotshift"),
                              Q(*contents.refused + "\n設定は保存しません。"));
        return;
    }
    SettingsFile file = SettingsFile::FromBytes(contents.bytes);
    SaveSettings(file, settings_, WindowPosition{geometry().x(), geometry().y()});
    // A file made read-only is not replaced (the folder may still allow it): a failed write.
    const QFileInfo existing(settingsPath_);
    // A file that does not exist yet passes this test and is left to the write below.
    if (existing.exists() && !existing.isWritable()) {
        QMessageBox::critical(this, QStringLiteral("Dotshift"),
                              existing.absoluteFilePath() + QStringLiteral(" に書き込めません"));
        return;
    }
    if (const auto problem = platform::WriteFileAtomically(settingsPath_, file.ToBytes())) {
        QMessageBox::critical(this, QStringLiteral("Dotshift"), Q(problem->message));
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A further close event is accepted at once, without saving a second time.
    if (closing_) {
        event->accept();
        return;
    }
    SaveSettingsFile();
    // Set before the work is cancelled, so that RunOver, if it still comes, finds the flag and
    // drops the queued files instead of opening them in a closing window.
    closing_ = true;  // a run in progress ends without a word
    CancelWork();
    event->accept();
}

// A drop is always answered as a copy, also when the file manager proposes a move (a drag within
// one disk), and refused when it offers no copy: it must never delete what was dropped.
void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls() && (event->possibleActions() & Qt::CopyAction)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event)
{
    // Move events are answered separately from the enter event, so the same test and the same
    // choice of copy are made again here.
    if (event->mimeData()->hasUrls() && (event->possibleActions() & Qt::CopyAction)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (urls.size() != 1) {
        ShowMessage("複数は不可です。", "確認", MessageIcon::Error);
        return;
    }
    // An address that is not a local file is passed on as its text, which leaves the answer to
    // SelectSourceFile.
    TakeDroppedFile(urls.first().isLocalFile() ? urls.first().toLocalFile()
                                               : urls.first().toString());
}

void MainWindow::TakeDroppedFile(const QString& path)
{
    WhenIdle(path, [this, file = path.toStdString()] {
        // Only a file that was really selected gets into the recent files, and the entry is taken
        // from the source field as it stands after the selection, not from the dropped path.
        if (SelectSourceFile(*this, file, FolderOption::Tested)) {
            AddRecentFile(*this, FieldText(PathField::Source));
        }
    });
}

// Calls the action at once when no run is on, otherwise queues it for RunOver. An action may
// therefore run long after its caller has returned and must hold its own copy of what it needs.
// The file serves only for the name in the note: the first one queued is named alone, and from the
// second on the count stands before the latest name.
void MainWindow::WhenIdle(const QString& file, std::function<void()> action)
{
    if (!runActive_) {
        action();
        return;
    }
    afterRun_.push_back(std::move(action));
    const QString name = QFileInfo(file).fileName();
    queuedNote_ =
        afterRun_.size() == 1
            ? QStringLiteral("変換後に開きます: %1").arg(name)
            : QStringLiteral("変換後に開きます(%1件): %2").arg(afterRun_.size()).arg(name);
    FlushToWidgets();
    lastQueuedName_ = name;
}

void MainWindow::LockRunInputs(bool locked)
{
    // Read-only and not disabled, so the text can still be selected and copied during a run. This
    // stops a person's edits but not setText calls from the program.
    for (QLineEdit* field :
         {sourcePathEdit_, outputFolderEdit_, outputNameEdit_, outputExtensionEdit_}) {
        field->setReadOnly(locked);
    }
    browseSourceButton_->setEnabled(!locked);
    browseFolderButton_->setEnabled(!locked);
}

void MainWindow::StartClicked()
{
    // LockRunInputs does not touch the start button, so this flag is what turns away a second
    // start. A verification sets it too.
    if (runActive_) {
        return;
    }
    // Set before StartConversion gets the callback, so that RunOver finds the flag on however soon
    // it is called, and files that arrive from now on are queued.
    runActive_ = true;
    // The run reads the fields at its start; nothing changes them until it is over.
    LockRunInputs(true);
    StartConversion(*this, NativePaths(), [this] { RunOver(); });
}

// Ends a conversion or a verification. The flag is cleared and the fields are unlocked before the
// queued actions are called, because those select files and expect an idle window.
void MainWindow::RunOver()
{
    FlushToWidgets();
    resultPaneBuilder_.reset();  // what an aborted run had begun
    runActive_ = false;
    LockRunInputs(false);
    std::deque<std::function<void()>> queued;
    // The queue is moved into a local first: should an action let new events in, a file queued
    // meanwhile goes into the emptied afterRun_ and not into the container being walked.
    queued.swap(afterRun_);
    queuedNote_.clear();
    if (!queued.empty() && !closing_) {
        // Each as if it arrived now, in the order it came; the last one's file stays.
        const std::size_t count = queued.size();
        // Copied before the actions run, since a file queued meanwhile would overwrite
        // lastQueuedName_ and the message would then name the wrong one.
        const QString last = lastQueuedName_;
        for (const auto& action : queued) {
            action();
        }
        statusLabel_->setText(count == 1
                                  ? QStringLiteral("変換中に届いたﾌｧｲﾙを開きました: %1").arg(last)
                                  : QStringLiteral("変換中に届いた%1件のﾌｧｲﾙを順に開きました: %2")
                                        .arg(count)
                                        .arg(last));
    }
    // Emitted last, when the queued files have been dealt with, so that listeners see the window
    // as the run leaves it.
    emit RunEnded();
}

}  // namespace dotshift
