#pragma once

#include <optional>
#include <string>

class QWidget;

namespace dotshift {

// Qt's folder chooser, the prompt as its caption (the desktop program's way to choose the output
// folder).
std::optional<std::string> ChooseFolderWithDialog(QWidget* parent, const std::string& prompt,
                                                  const std::string& start);

}  // namespace dotshift
