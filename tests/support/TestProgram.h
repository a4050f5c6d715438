#pragma once

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "app/MainUnit.h"
#include "windows/SetUnit.h"
#include "windows/UserForm.h"
#include "windows/ViewUnit.h"

namespace dotshift::testing {

// The main window with the windows it opens, built as the program builds them, and shown.
struct TestProgram {
    explicit TestProgram(const QString& settingsPath,
                         const QStringList& arguments = {QStringLiteral("dotshift")})
        : main(std::make_unique<TMainForm>(settingsPath, arguments)),
          view(std::make_unique<TViewForm>(main->Settings(), [this] { main->ClearLog(); },
                                           main.get())),
          user(std::make_unique<TUser>(main->Settings(), main.get())),
          setd(std::make_unique<TSetdForm>(main->Settings(), main.get()))
    {
        main->SetWindows(view.get(), user.get(), setd.get());
        main->show();
        exposed = QTest::qWaitForWindowExposed(main.get());
    }

    template <class T>
    T* Find(const QString& name) const
    {
        return main->findChild<T*>(name);
    }
    QLineEdit* Edit(int field) const
    {
        return Find<QLineEdit>(QStringLiteral("LabeledEdit%1").arg(field));
    }
    QPushButton* Button(const char* name) const
    {
        return Find<QPushButton>(QString::fromLatin1(name));
    }
    QAction* Action(const char* name) const { return Find<QAction>(QString::fromLatin1(name)); }

    // Types into a path field as the user does, key by key.
    void Type(int field, const QString& text)
    {
        Edit(field)->clear();
        QTest::keyClicks(Edit(field), text);
    }
    void Click(const char* button) { QTest::mouseClick(Button(button), Qt::LeftButton); }

    std::unique_ptr<TMainForm> main;
    std::unique_ptr<TViewForm> view;
    std::unique_ptr<TUser> user;
    std::unique_ptr<TSetdForm> setd;
    bool exposed = false;
};

}  // namespace dotshift::testing
