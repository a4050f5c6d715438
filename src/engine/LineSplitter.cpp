#include "engine/LineSplitter.h"

namespace dotshift {

std::string_view LineBreakBytes(LineBreak lineBreak)
{
    switch (lineBreak) {
        case LineBreak::CrLf:
            return "\r\n";
        case LineBreak::Lf:
            return "\n";
        case LineBreak::Cr:
            return "\r";
        case LineBreak::None:
            break;
    }
    return {};
}

}  // namespace dotshift
