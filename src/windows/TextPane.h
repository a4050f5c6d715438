#pragma once

#include <string>
#include <string_view>

#include <QString>

class QWidget;
class QsciScintilla;

namespace dotshift {

// The plain-text panes of the windows: QScintilla in UTF-8, monospaced Japanese font, no
// wrapping, both scroll bars, CR LF for Enter. Texts go in and out as UTF-8 bytes.
namespace TextPane {

// Once per program, before the first pane: a plain accessibility interface for the panes, whose
// own one walks the whole text on every edit and caret move.
void InstallAccessibility();

QsciScintilla* Create(QWidget* parent, const QString& objectName, int pointSize, bool readOnly,
                      bool lineNumbers);

void SetFontSize(QsciScintilla* pane, int pointSize);

// Replaces the whole text; not undoable, and the pane counts as unmodified afterwards.
void SetText(QsciScintilla* pane, std::string_view utf8);

// Replaces lines first..last (from 0, inclusive) with the text, which holds as many lines.
void ReplaceLines(QsciScintilla* pane, int first, int last, std::string_view utf8);

// Makes the line the first visible one.
void ShowLineAtTop(QsciScintilla* pane, int line);

std::string Text(const QsciScintilla* pane);

int LineCount(const QsciScintilla* pane);

}  // namespace TextPane

}  // namespace dotshift
