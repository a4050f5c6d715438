// The result viewer: saving byte for byte, edited text, failures, tabs and its place.
#include <Qsci/qsciscintilla.h>

#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <memory>

#include "support/ModalAnswerer.h"
#include "support/TempDir.h"
#include "gui/ResultWindow.h"

using namespace dotshift;
using dotshift::testing::ModalAnswerer;
using dotshift::testing::TempDir;

class ResultWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        dir_ = std::make_unique<TempDir>();
        settings_ = AppSettings{};
        settings_.resultLeft = 40;
        settings_.resultTop = 30;
        settings_.resultWidth = 500;
        settings_.resultHeight = 480;
        settings_.resultFontSize = 10;
        logCleared_ = false;
        view_ = std::make_unique<ResultWindow>(settings_, [this] { logCleared_ = true; });
    }
    void cleanup()
    {
        view_.reset();
        dir_.reset();
    }

    void savesTheConvertedBytesUnlessEdited()
    {
        // 0xFF is no CP932 code and ED 40 a duplicate one: both must reach the file unchanged.
        const std::string bytes = "X1.000\xFF\r\n(\xED\x40)Y2";
        view_->HandOver(Document::FromBytes(bytes), "log\r\n", dir_->Path("out.nc"));
        view_->show();
        Button("saveButton")->click();
        QCOMPARE(dir_->Read("out.nc"), bytes);
        QVERIFY(!Button("saveButton")->isEnabled());

        view_->HandOver(Document::FromBytes(bytes), "log\r\n", dir_->Path("edited.nc"));
        QVERIFY(Button("saveButton")->isEnabled());
        QsciScintilla* pane = view_->ConvertedPane();
        pane->setCursorPosition(1, 0);
        QTest::keyClicks(pane, QStringLiteral("G"));
        Button("saveButton")->click();
        QCOMPARE(dir_->Read("edited.nc"), std::string("X1.000\xFF\r\nG(\xFA\x5C)Y2"));
    }

    void refusesWhatCannotBeSaved()
    {
        view_->HandOver(Document::FromBytes("X1\r\n"), "", dir_->Path("no/such/folder/out.nc"));
        view_->show();
        ModalAnswerer answerer(ModalAnswerer::ClickInBoxes(QStringLiteral("OK")));
        Button("saveButton")->click();
        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        QCOMPARE(answerer.boxes[0].text,
                 QStringLiteral("ファイル %1 を作成できません\n(%2)")
                     .arg(QString::fromStdString(dir_->Path("no/such/folder/out.nc")),
                          QString::fromLocal8Bit(std::strerror(ENOENT))));
        QCOMPARE(answerer.boxes[0].caption, QStringLiteral("Dotshift"));
        QVERIFY(Button("saveButton")->isEnabled());

        view_->HandOver(Document::FromBytes("X1\r\n"), "", dir_->Path("out.nc"));
        view_->ConvertedPane()->setCursorPosition(0, 0);
        view_->ConvertedPane()->insert(QStringLiteral("€"));
        Button("saveButton")->click();
        QTRY_COMPARE(answerer.boxes.size(), std::size_t{2});
        QCOMPARE(answerer.boxes[1].text,
                 QStringLiteral("1行目の文字「€」は Shift-JIS (CP932) で保存できません。"));
        QVERIFY(!QFile::exists(QString::fromStdString(dir_->Path("out.nc"))));
        QVERIFY(Button("saveButton")->isEnabled());
    }

    void opensOnTheFirstTabAtItsPlaceAndRemembersIt()
    {
        view_->HandOver(Document::FromBytes("X1"), "log", dir_->Path("out.nc"));
        view_->show();
        QCOMPARE(view_->pos(), QPoint(40, 30));
        auto* tabs = view_->findChild<QTabWidget*>(QStringLiteral("tabs"));
        QCOMPARE(tabs->tabText(0), QStringLiteral("変換データ"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("ログデータ"));
        tabs->setCurrentIndex(1);
        view_->move(70, 80);
        view_->reject();  // the close box
        QVERIFY(!logCleared_);
        QCOMPARE(settings_.resultLeft, 70);
        QCOMPARE(settings_.resultTop, 80);

        view_->show();
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(view_->pos(), QPoint(70, 80));
        Button("backButton")->click();  // "戻る" empties the main window's log
        QVERIFY(logCleared_);
        QVERIFY(!view_->isVisible());
    }

private:
    QPushButton* Button(const char* name) const
    {
        return view_->findChild<QPushButton*>(QString::fromLatin1(name));
    }

    std::unique_ptr<TempDir> dir_;
    AppSettings settings_;
    bool logCleared_ = false;
    std::unique_ptr<ResultWindow> view_;
};

QTEST_MAIN(ResultWindowTest)
#include "ResultWindowTest.moc"
