#include "platform/PrintSpoolerAnswer.h"

#if DOTSHIFT_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace dotshift::platform {

std::optional<QString> LastJobRefusal()
{
#if DOTSHIFT_HAVE_CUPS
    // CUPS keeps the status of the last request per thread; Qt's printer plugin uses the same
    // library in this thread, so the status is that of the job it just handed over.
    if (cupsLastError() >= IPP_STATUS_ERROR_BAD_REQUEST) {
        return QString::fromUtf8(cupsLastErrorString());
    }
#endif
    return std::nullopt;
}

}  // namespace dotshift::platform
