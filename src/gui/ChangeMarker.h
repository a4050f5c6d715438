#pragma once

#include <vector>

#include <QObject>

#include "engine/Review.h"

class QsciScintilla;

namespace dotshift {

class ProgramText;

class PaneEditTracker;

// Marks the converted words in a text pane and shows, when the mouse rests on one, the word as it
// was before. Only the lines that come into sight are marked, so a million-line program costs
// nothing up front. After edits, a line that comes into sight is traced back through them to the
// converted line it is (lines edited since are not marked); marks already set move with the text.
class ChangeMarker : public QObject {
public:
    // `edits` follows the pane's edits; it must outlive the marker.
    ChangeMarker(QsciScintilla* pane, const PaneEditTracker* edits);

    // The marks of the converted document shown in the pane; the document must outlive them.
    void SetMarks(ChangeMarks marks, const ProgramText* document);

    // The word before conversion at a byte position of the pane, empty when none was changed.
    QString BeforeAt(int position) const;

private:
    void MarkVisibleLines();

    QsciScintilla* pane_;
    ChangeMarks marks_;
    const ProgramText* document_ = nullptr;
    const PaneEditTracker* edits_;
    std::vector<bool> markedLines_;  // by converted line
};

}  // namespace dotshift
