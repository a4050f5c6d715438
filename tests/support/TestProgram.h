#pragma once

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "gui/MainWindow.h"
#include "gui/KeepLettersWindow.h"
#include "gui/FileTypesWindow.h"
#include "gui/ResultWindow.h"

namespace dotshift::testing {

// The main window with the windows it opens, built as the program builds them, and shown.
struct TestProgram {
    explicit TestProgram(const QString& settingsPath,
                         const QStringList& arguments = {QStringLiteral("dotshift")})
        : main(std::make_unique<MainWindow>(settingsPath, arguments)),
          result(std::make_unique<ResultWindow>(
              main->Settings(), [this] { main->ClearLog(); }, main.get())),
          fileTypes(std::make_unique<FileTypesWindow>(main->Settings(), main.get())),
          keepLetters(std::make_unique<KeepLettersWindow>(main->Settings(), main.get()))
    {
        main->SetWindows(result.get(), fileTypes.get(), keepLetters.get());
        main->show();
        exposed = QTest::qWaitForWindowExposed(main.get());
    }

    template <class T>
    T* Find(const QString& name) const
    {
        return main->findChild<T*>(name);
    }
    QLineEdit* Edit(PathField field) const
    {
        static const char* const names[] = {"sourcePathEdit", "outputFolderEdit", "outputNameEdit",
                                            "outputExtensionEdit"};
        return Find<QLineEdit>(QString::fromLatin1(names[static_cast<int>(field)]));
    }
    QPushButton* Button(const char* name) const
    {
        return Find<QPushButton>(QString::fromLatin1(name));
    }
    QAction* Action(const char* name) const { return Find<QAction>(QString::fromLatin1(name)); }

    // Types into a path field as the user does, key by key.
    void Type(PathField field, const QString& text)
    {
        Edit(field)->clear();
        QTest::keyClicks(Edit(field), text);
    }
    // Clicks the button; a run it starts is over when this returns.
    void Click(const char* button)
    {
        QTest::mouseClick(Button(button), Qt::LeftButton);
        WaitForRunEnd();
    }
    // Lets the events through until the run in progress, if any, is over.
    bool WaitForRunEnd(int timeoutMs = 120000)
    {
        return QTest::qWaitFor([this] { return !main->RunActive(); }, timeoutMs);
    }

    std::unique_ptr<MainWindow> main;
    std::unique_ptr<ResultWindow> result;
    std::unique_ptr<FileTypesWindow> fileTypes;
    std::unique_ptr<KeepLettersWindow> keepLetters;
    bool exposed = false;
};

}  // namespace dotshift::testing
