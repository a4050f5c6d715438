#pragma once

#include <string>

class QWidget;

namespace dotshift {

class MainView;

// "..." beside the source field: the open dialog in the folder of the last source, on the file
// type used last; a confirmed file becomes the source and its file type is remembered.
void OpenSourceFile(MainView& window, QWidget* parent, const std::string& fileTypeList);

}  // namespace dotshift
