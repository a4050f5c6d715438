#pragma once

#include <QString>
#include <QStringList>

namespace dotshift::platform {

// The source file named on the command line (program name first): the first argument that holds
// a folder separator or names an existing file ("dotshift part.nc" typed in a terminal), made
// absolute against the current folder. Empty when no argument qualifies.
QString SourceFileArgument(const QStringList& arguments);

}  // namespace dotshift::platform
