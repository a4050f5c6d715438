#pragma once

#include <QFont>

namespace dotshift::JapaneseFonts {

// The window font: proportional Japanese, 12 pixels.
QFont Proportional();
// Fixed-width Japanese for texts, 12 pixels.
QFont Monospaced();

}  // namespace dotshift::JapaneseFonts
