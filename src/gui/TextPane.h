#pragma once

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

// The panes' font family: monospaced Japanese whose "." and "," differ plainly on the screen.
QString FontFamily();

// Sizes the line number margin for the pane's last line number, so that no digit is cut.
void FitLineNumbers(QsciScintilla* pane);

// Replaces the whole text; not undoable, and the pane counts as unmodified afterwards.
void SetText(QsciScintilla* pane, std::string_view utf8);

// Empties the pane at once, whatever its text's length (not undoable).
void Clear(QsciScintilla* pane);

// Puts a document built aside (PaneDocumentBuilder) into a pane made by Create(), in place of
// the one it shows, which is dropped; the pane holds the document from then on. False, with
// nothing changed, for a pane made elsewhere.
bool ShowDocument(QsciScintilla* pane, void* document);

std::string Text(const QsciScintilla* pane);

}  // namespace TextPane

}  // namespace dotshift
