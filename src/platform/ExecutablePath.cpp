/*
 * Asks Qt's application object, which must therefore exist before either function is called.
 */
#include "platform/ExecutablePath.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace dotshift::platform {

QString ExecutablePath()
{
    return QCoreApplication::applicationFilePath();
}

QString ExecutableName()
{
    return QFileInfo(ExecutablePath()).fileName();
}

}  // namespace dotshift::platform
