#pragma once

#include <string>

#include <QString>

namespace dotshift::testing {

// A program whose lines say their own number in plain ASCII, so that a printout shows which
// lines it holds even where Japanese glyphs do not survive: "N0080 G01 X80.000 Y-80.500 (穴)".
// UTF-8, every line ending with CR LF.
inline std::string NumberedProgram(int lines)
{
    std::string text;
    for (int i = 1; i <= lines; ++i) {
        text += QStringLiteral("N%1 G01 X%2.000 Y-%2.500 (穴)\r\n")
                    .arg(i, 4, 10, QLatin1Char('0'))
                    .arg(i)
                    .toStdString();
    }
    return text;
}

}  // namespace dotshift::testing
