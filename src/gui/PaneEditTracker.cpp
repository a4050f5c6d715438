#include "gui/PaneEditTracker.h"

#include <Qsci/qsciscintilla.h>

namespace dotshift {

namespace {

bool IsBreak(char c)
{
    return c == '\r' || c == '\n';
}

}  // namespace

PaneEditTracker::PaneEditTracker(QsciScintilla* pane) : QObject(pane), pane_(pane)
{
    connect(pane_, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char* text, int length, int linesAdded, int, int,
                   int, int, int) { Record(position, type, text, length, linesAdded); });
}

void PaneEditTracker::Start()
{
    edits_.Clear();
    expectedLines_ = pane_->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    on_ = true;
    // Only insertions and deletions: each one costs a notification, and nothing else is used.
    pane_->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK,
                         static_cast<unsigned long>(QsciScintillaBase::SC_MOD_INSERTTEXT |
                                                    QsciScintillaBase::SC_MOD_DELETETEXT),
                         0L);
}

void PaneEditTracker::Stop()
{
    // While a text is put in, no notification at all (see TextPane::Create).
    pane_->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0UL, 0L);
    on_ = false;
    edits_.Clear();
}

bool PaneEditTracker::UpToDate() const
{
    return !on_ || pane_->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT) == expectedLines_;
}

void PaneEditTracker::Record(int position, int type, const char* text, int length, int linesAdded)
{
    const bool inserted = (type & QsciScintillaBase::SC_MOD_INSERTTEXT) != 0;
    const bool deleted = (type & QsciScintillaBase::SC_MOD_DELETETEXT) != 0;
    if (!on_ || (!inserted && !deleted) || length <= 0 || text == nullptr) {
        return;
    }
    expectedLines_ += linesAdded;
    // Reported after the change: `position` is where the text went in or came out.
    const auto line = static_cast<std::size_t>(pane_->SendScintilla(
        QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
    if (linesAdded == 0) {
        edits_.Replace(line, 1, 1);  // within one line
        return;
    }
    const long lineStart = pane_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                static_cast<unsigned long>(line));
    // What follows the change now: the rest of its line, a break, or nothing.
    const long after = inserted ? position + length : position;
    const bool breakAfter =
        after >= pane_->SendScintilla(QsciScintillaBase::SCI_GETLENGTH) ||
        IsBreak(static_cast<char>(pane_->SendScintilla(QsciScintillaBase::SCI_GETCHARAT,
                                                       static_cast<unsigned long>(after))));
    const auto lines = static_cast<std::size_t>(linesAdded > 0 ? linesAdded : -linesAdded);
    const bool startsWithBreak = IsBreak(text[0]);
    const bool endsWithBreak = IsBreak(text[length - 1]);
    if (position == lineStart && endsWithBreak) {
        // Whole lines before this one (Enter at a line's start, lines pasted or cut there): the
        // line itself is untouched.
        inserted ? edits_.Replace(line, 0, lines) : edits_.Replace(line, lines, 0);
    } else if (startsWithBreak && breakAfter) {
        // Whole lines after this one (Enter at a line's end, a line deleted from the end of the
        // one before).
        inserted ? edits_.Replace(line + 1, 0, lines) : edits_.Replace(line + 1, lines, 0);
    } else if (inserted) {
        edits_.Replace(line, 1, 1 + lines);  // a line split
    } else {
        edits_.Replace(line, 1 + lines, 1);  // lines joined
    }
}

}  // namespace dotshift
