/*
 * Creates QScintilla panes for plain text and drives them mostly by direct Scintilla messages,
 * which count in UTF-8 bytes. Create sees to the accessibility factory before it makes a pane.
 * SetText and ReplaceLines edit under a WritableForEdit guard, so they work on read-only panes
 * too. The text and its state live in the pane itself; the one thing kept here is whether the
 * factory is installed.
 */
#include "windows/TextPane.h"

#include <Qsci/qsciscintilla.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFont>
#include <QFontMetrics>

namespace dotshift::TextPane {

namespace {

// Qt asks a factory about the object's own class name first and then about its base classes, so
// panes of a derived class are matched too. Null lets Qt go on looking, which every other widget
// depends on.
QAccessibleInterface* PlainPaneAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("QsciScintilla") && object != nullptr && object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::EditableText);
    }
    return nullptr;
}

// Read-only panes refuse programmatic edits too; lift it around them.
class WritableForEdit {
public:
    explicit WritableForEdit(QsciScintilla* pane) : pane_(pane), readOnly_(pane->isReadOnly())
    {
        if (readOnly_) {
            pane_->setReadOnly(false);
        }
    }
    ~WritableForEdit()
    {
        // Restores only what the constructor lifted; a pane that was writable stays writable.
        if (readOnly_) {
            pane_->setReadOnly(true);
        }
    }
    // A copy would make the pane read-only again as soon as it went away, perhaps in the middle of
    // an edit.
    WritableForEdit(const WritableForEdit&) = delete;
    WritableForEdit& operator=(const WritableForEdit&) = delete;

private:
    QsciScintilla* pane_;
    bool readOnly_;
};

}  // namespace

void InstallAccessibility()
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(PlainPaneAccessible);
        installed = true;
    }
}

void SetFontSize(QsciScintilla* pane, int pointSize)
{
    // The pane takes only one family, by its Latin name, and a point size.
    QFont font(QStringLiteral("IPAGothic"));
    // Qt takes only point sizes above 0; 0 or a negative size becomes 10.
    font.setPointSize(pointSize > 0 ? pointSize : 10);
    pane->setFont(font);
    pane->setMarginsFont(font);
    // The width is measured from seven digits in the margin's font, so it has to be measured again
    // after a font change. A width of 0 means that no line numbers are shown, and the margin stays
    // closed.
    if (pane->marginWidth(0) > 0) {
        pane->setMarginWidth(0, QStringLiteral("0000000"));
    }
}

QsciScintilla* Create(QWidget* parent, const QString& objectName, int pointSize, bool readOnly,
                      bool lineNumbers)
{
    InstallAccessibility();
    auto* pane = new QsciScintilla(parent);
    pane->setObjectName(objectName);
    pane->setUtf8(true);
    pane->setEolMode(QsciScintilla::EolWindows);
    pane->setWrapMode(QsciScintilla::WrapNone);
    pane->setMarginLineNumbers(0, lineNumbers);
    pane->setMarginWidth(0, lineNumbers ? QStringLiteral("0000000") : QString());
    pane->setMarginWidth(1, 0);
    // With an empty mask Scintilla reports no modifications, so QScintilla signals that come from
    // them, such as textChanged, do not fire for these panes.
    pane->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0UL, 0L);
    pane->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTHTRACKING, 1UL, 0L);
    // Tracking only ever widens the scroll range, and Scintilla starts it at 2000 pixels; from 1
    // it grows to fit the widest line shown.
    pane->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTH, 1UL, 0L);
    pane->setReadOnly(readOnly);
    SetFontSize(pane, pointSize);
    return pane;
}

void SetText(QsciScintilla* pane, std::string_view utf8)
{
    WritableForEdit writable(pane);
    // Collection is off while the text is exchanged, so the new text is no undo step; emptying the
    // buffer then drops the steps that belonged to the old text. Collection must come back on
    // afterwards, or the user's own edits could not be undone.
    pane->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL, 0L);
    pane->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    pane->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<uintptr_t>(utf8.size()),
                        utf8.data());
    pane->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    pane->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1UL, 0L);
    pane->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
    pane->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0UL, 0L);
}

void ReplaceLines(QsciScintilla* pane, int first, int last, std::string_view utf8)
{
    WritableForEdit writable(pane);
    const long begin = pane->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                           static_cast<unsigned long>(first));
    const long end = pane->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                         static_cast<unsigned long>(last));
    pane->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(begin),
                        end);
    pane->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<uintptr_t>(utf8.size()),
                        utf8.data());
}

void ShowLineAtTop(QsciScintilla* pane, int line)
{
    // A negative line would turn into a huge number in the unsigned cast, so it becomes 0.
    pane->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE,
                        static_cast<unsigned long>(line > 0 ? line : 0));
}

std::string Text(const QsciScintilla* pane)
{
    const long length = pane->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // One byte more than the text, for the NUL that Scintilla writes after it: a text of 5 bytes
    // gets a buffer of 6 and is cut back to 5 below.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    pane->SendScintilla(QsciScintillaBase::SCI_GETTEXT, static_cast<unsigned long>(length + 1),
                        static_cast<void*>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

int LineCount(const QsciScintilla* pane)
{
    return static_cast<int>(pane->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
}

}  // namespace dotshift::TextPane
