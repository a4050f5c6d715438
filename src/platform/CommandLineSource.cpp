/*
 * Searches the program's arguments for the file to open, skipping the program name.
 */
#include "platform/CommandLineSource.h"

#include <QFileInfo>

#include "app/PathRules.h"

namespace dotshift::platform {

QString SourceFileArgument(const QStringList& arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QFileInfo argument(arguments[i]);
        // With a folder separator the file need not exist; a bare name must.
        if (arguments[i].contains(QLatin1Char(NativePaths().folder)) || argument.isFile()) {
            return argument.absoluteFilePath();
        }
    }
    return {};
}

}  // namespace dotshift::platform
