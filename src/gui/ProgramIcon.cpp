#include "gui/ProgramIcon.h"

namespace dotshift {

QIcon ProgramIcon()
{
    // The drawn sizes rather than the SVG: no image plugin needed, and small sizes stay sharp.
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/dotshift/icons/%1x%1/dotshift.png").arg(size),
                     QSize(size, size));
    }
    return icon;
}

}  // namespace dotshift
