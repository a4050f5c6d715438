#include <QApplication>
#include <QDialog>

#include "app/MainUnit.h"
#include "platform/ExecutablePath.h"
#include "platform/SettingsLocation.h"
#include "platform/SingleInstance.h"
#include "windows/ViewUnit.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    dotshift::platform::SingleInstance instance(dotshift::platform::ExecutableName());
    if (!instance.IsFirst()) {
        return 0;
    }
    QApplication::setApplicationName(QStringLiteral("Dotshift"));

    dotshift::TMainForm mainForm(dotshift::platform::SettingsFilePath(), QApplication::arguments());
    dotshift::TViewForm viewForm(mainForm.Settings(), [&mainForm] { mainForm.ClearLog(); },
                                 &mainForm);
    mainForm.SetViewForm(&viewForm);
    // The print, file types and no-convert letters windows are created with their features.
    mainForm.show();
    return QApplication::exec();
}
