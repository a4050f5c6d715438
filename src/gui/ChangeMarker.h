#pragma once

#include <vector>

#include <QObject>

#include "engine/Review.h"

class QsciScintilla;

namespace dotshift {

class ProgramText;

// Marks the converted words in a text pane and shows, when the mouse rests on one, the word as it
// was before. Only the lines that come into sight are marked, so a million-line program costs
// nothing up front; once the user edits the text, no further lines are marked (the places may
// have moved), while marks already set move with the text.
class ChangeMarker : public QObject {
public:
    explicit ChangeMarker(QsciScintilla* pane);

    // The marks of the converted document shown in the pane; the document must outlive them.
    void SetMarks(ChangeMarks marks, const ProgramText* document);

    // The word before conversion at a byte position of the pane, empty when none was changed.
    QString BeforeAt(int position) const;

private:
    void MarkVisibleLines();

    QsciScintilla* pane_;
    ChangeMarks marks_;
    const ProgramText* document_ = nullptr;
    std::vector<bool> markedLines_;
    bool frozen_ = false;
};

}  // namespace dotshift
