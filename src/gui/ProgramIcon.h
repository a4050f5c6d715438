#pragma once

#include <QIcon>

namespace dotshift {

// The program's icon in every size it is drawn in (the launcher's icon too).
QIcon ProgramIcon();

}  // namespace dotshift
