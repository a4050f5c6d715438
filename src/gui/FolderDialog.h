#pragma once

#include <optional>
#include <string>

class QWidget;

namespace dotshift {

// Qt's folder chooser with the prompt above its contents, centred on the screen; it starts in
// the given folder, or in the home folder when that is empty (the desktop program's way to
// choose the output folder).
std::optional<std::string> ChooseFolderWithDialog(QWidget* parent, const std::string& prompt,
                                                  const std::string& start);

}  // namespace dotshift
