#pragma once

#include <QString>

namespace dotshift::platform {

// The running executable's full path, and its file name without folder.
QString ExecutablePath();
QString ExecutableName();

}  // namespace dotshift::platform
