#pragma once

namespace dotshift {

// Loads Qt's own Japanese texts (qtbase_ja: the file, folder and print dialogs, the buttons of
// message boxes, the edit menus), so that no standard dialog speaks English. False when the
// translation is not installed; the program then runs with Qt's English texts.
bool LoadQtJapanese();

}  // namespace dotshift
