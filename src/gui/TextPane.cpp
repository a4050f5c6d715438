#include "gui/TextPane.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <string>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFont>
#include <QFontDatabase>
#include <QKeyEvent>

namespace dotshift::TextPane {

namespace {

QAccessibleInterface* PlainPaneAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("QsciScintilla") && object != nullptr &&
        object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::EditableText);
    }
    return nullptr;
}

// The pane's own accessibility interface walks the whole text on every edit and caret move.
void InstallAccessibility()
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(PlainPaneAccessible);
        installed = true;
    }
}

// Tab and Shift+Tab move the focus on, as in every other control, instead of typing a tab into
// the text.
class FocusPassingPane : public QsciScintilla {
public:
    using QsciScintilla::QsciScintilla;

    ~FocusPassingPane() override
    {
        // The widget's own bookkeeping knows only its first document: that one goes back in
        // before the widget ends, and the last one built aside goes with it.
        if (firstDocument_ != nullptr) {
            SendScintilla(SCI_SETDOCPOINTER, 0UL, firstDocument_);
            SendScintilla(SCI_RELEASEDOCUMENT, 0UL, firstDocument_);
        }
    }

    // Shows a document built aside instead of the current one, which is dropped (the first one
    // is kept for the widget's end).
    void ShowDocument(void* document)
    {
        if (firstDocument_ == nullptr) {
            firstDocument_ = SendScintillaPtrResult(SCI_GETDOCPOINTER);
            SendScintilla(SCI_ADDREFDOCUMENT, 0UL, firstDocument_);
        }
        SendScintilla(SCI_SETDOCPOINTER, 0UL, document);
        SendScintilla(SCI_RELEASEDOCUMENT, 0UL, document);  // the pane holds it now
        // Code page and line ends belong to the document, not to the view.
        setUtf8(true);
        SendScintilla(SCI_SETEOLMODE, static_cast<unsigned long>(SC_EOL_CRLF));
        SendScintilla(SCI_SETUNDOCOLLECTION, 1UL, 0L);
        SendScintilla(SCI_EMPTYUNDOBUFFER);
        SendScintilla(SCI_SETSAVEPOINT);
        SendScintilla(SCI_GOTOPOS, 0UL, 0L);
    }

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }

    // Escape belongs to the window (it closes it), not to the editor.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            event->ignore();
            return;
        }
        QsciScintilla::keyPressEvent(event);
    }

private:
    void* firstDocument_ = nullptr;
};

}  // namespace

void FitLineNumbers(QsciScintilla* pane)
{
    // One digit more than the last line number has, and never fewer than seven: the numbers are
    // drawn right-aligned with a little room on either side, which one digit's width gives.
    const long lines = std::max(1L, pane->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
    const int digits = std::max(7, static_cast<int>(std::to_string(lines).size()) + 1);
    pane->setMarginWidth(0, QString(digits, QLatin1Char('0')));
}

QString FontFamily()
{
    // A program is read for its decimal points. IPA Gothic draws the screen sizes from bitmaps in
    // which "." and "," are the same slanted mark on the baseline (X-15.000 reads X-15,000); the
    // monospaced Noto CJK face draws a round point at every size. IPA Gothic where it is missing.
    static const QString family = QFontDatabase::hasFamily(QStringLiteral("Noto Sans Mono CJK JP"))
                                      ? QStringLiteral("Noto Sans Mono CJK JP")
                                      : QStringLiteral("IPAGothic");
    return family;
}

void SetFontSize(QsciScintilla* pane, int pointSize)
{
    // The pane takes only one family, by its Latin name, and a point size.
    QFont font(FontFamily());
    font.setPointSize(pointSize > 0 ? pointSize : 10);
    pane->setFont(font);
    pane->setMarginsFont(font);
    FitLineNumbers(pane);
}

QsciScintilla* Create(QWidget* parent, const QString& objectName, int pointSize)
{
    InstallAccessibility();
    auto* pane = new FocusPassingPane(parent);
    pane->setObjectName(objectName);
    pane->setUtf8(true);
    pane->setEolMode(QsciScintilla::EolWindows);
    pane->setWrapMode(QsciScintilla::WrapNone);
    pane->setMarginLineNumbers(0, true);
    pane->setMarginWidth(0, QStringLiteral("0000000"));
    pane->setMarginWidth(1, 0);
    pane->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0UL, 0L);
    pane->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTHTRACKING, 1UL, 0L);
    pane->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTH, 1UL, 0L);
    SetFontSize(pane, pointSize);
    return pane;
}

void SetText(QsciScintilla* pane, std::string_view utf8)
{
    pane->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL, 0L);
    pane->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    pane->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<uintptr_t>(utf8.size()),
                        utf8.data());
    pane->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    pane->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1UL, 0L);
    pane->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
    pane->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0UL, 0L);
    FitLineNumbers(pane);
}

void Clear(QsciScintilla* pane)
{
    // A fresh document in place of the old one: deleting a text of a million lines takes long.
    auto* empty = reinterpret_cast<void*>(
        pane->SendScintilla(QsciScintillaBase::SCI_CREATEDOCUMENT, 0UL,
                            static_cast<long>(QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE)));
    if (empty == nullptr || !ShowDocument(pane, empty)) {
        if (empty != nullptr) {
            pane->SendScintilla(QsciScintillaBase::SCI_RELEASEDOCUMENT, 0UL, empty);
        }
        SetText(pane, {});
    }
}

bool ShowDocument(QsciScintilla* pane, void* document)
{
    auto* target = dynamic_cast<FocusPassingPane*>(pane);
    if (target == nullptr) {
        return false;
    }
    target->ShowDocument(document);
    FitLineNumbers(pane);
    return true;
}

std::string Text(const QsciScintilla* pane)
{
    const long length = pane->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    pane->SendScintilla(QsciScintillaBase::SCI_GETTEXT, static_cast<unsigned long>(length + 1),
                        static_cast<void*>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

}  // namespace dotshift::TextPane
