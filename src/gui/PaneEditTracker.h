#pragma once

#include <QObject>

#include "app/LineEditMap.h"

class QsciScintilla;

namespace dotshift {

// Follows the user's edits of a text pane line by line (LineEditMap), so that places found in the
// text as it was put in (warnings, changed words) can be found in it as edited. It listens to the
// pane's insertions and deletions only while on: putting a large text in sends none.
class PaneEditTracker : public QObject {
public:
    explicit PaneEditTracker(QsciScintilla* pane);

    // From the text now in the pane, which counts as unedited.
    void Start();
    // Before a text is put in: the pane reports no edits, and what was recorded goes.
    void Stop();

    const LineEditMap& Edits() const noexcept { return edits_; }
    // Whether every edit of the pane is recorded already: false while the pane is in the middle
    // of an edit whose report has not come yet.
    bool UpToDate() const;

private:
    void Record(int position, int type, const char* text, int length, int linesAdded);

    QsciScintilla* pane_;
    LineEditMap edits_;
    long expectedLines_ = 0;
    bool on_ = false;
};

}  // namespace dotshift
