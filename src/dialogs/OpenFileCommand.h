#pragma once

#include <string>

class QWidget;

namespace dotshift {

class MainWindowOps;

// "..." beside the source field: the open dialog in the folder of the last source, on the file
// type used last; a confirmed file becomes the source and its file type is remembered.
void OpenSourceFile(MainWindowOps& window, QWidget* parent, const std::string& openFilter);

}  // namespace dotshift
