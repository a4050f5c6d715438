#pragma once

#include <functional>
#include <string>

#include <QDialog>

#include "app/AppSettings.h"
#include "engine/Document.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QsciScintilla;

namespace dotshift {

// The result viewer: the converted text and the run's log on two tabs, and the only place where
// the output file is written.
class TViewForm : public QDialog {
    Q_OBJECT

public:
    // clearMainLog empties the main window's log ("戻る" does that).
    TViewForm(AppSettings& settings, std::function<void()> clearMainLog, QWidget* parent = nullptr);

    // Takes a run's result: the converted document, the log text and the output path.
    void HandOver(Document converted, const std::string& logUtf8, const std::string& outputPath);

    // Shows the viewer modally; returns when it closes.
    void ShowModal();

    QsciScintilla* RichEdit1() const { return richEdit1_; }
    QsciScintilla* RichEdit2() const { return richEdit2_; }

    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

public slots:
    void done(int result) override;

private:
    void FormShow();
    void FormClose();

    AppSettings& settings_;
    std::function<void()> clearMainLog_;
    Document document_;
    std::string outputPath_;

    QLabel* label1_;
    QTabWidget* pageControl1_;
    QsciScintilla* richEdit1_;
    QsciScintilla* richEdit2_;
    QPushButton* button1_;
    QPushButton* button2_;
    QPushButton* button3_;
    QPushButton* button4_;
};

}  // namespace dotshift
