#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <QString>

class QWidget;
class QsciScintilla;

namespace dotshift {

// The editable text panes of the result viewer: QScintilla in UTF-8, monospaced Japanese font,
// no wrapping, both scroll bars, a line-number margin, CR LF for Enter; Tab moves the focus on.
// Texts go in and out as UTF-8 bytes.
namespace TextPane {

QsciScintilla* Create(QWidget* parent, const QString& objectName, int pointSize);

void SetFontSize(QsciScintilla* pane, int pointSize);

// Replaces the whole text; not undoable, and the pane counts as unmodified afterwards.
void SetText(QsciScintilla* pane, std::string_view utf8);

// The same for a text of many megabytes: `text` gives it (in `storage` when it has to build it)
// on another thread, where the pane's new document is filled while the window's events go on;
// the document then takes the old one's place at once. Returns when the text is in place.
using TextMaker = std::function<std::string_view(std::string& storage)>;
void SetTextAside(QsciScintilla* pane, const TextMaker& text);

std::string Text(const QsciScintilla* pane);

}  // namespace TextPane

}  // namespace dotshift
