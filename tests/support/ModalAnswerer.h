#pragma once

#include <functional>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace dotshift::testing {

// Answers the modal windows a test provokes: every 10 ms it looks at the active modal widget and
// hands it to the handler, which closes it. Message boxes are recorded.
class ModalAnswerer {
public:
    struct Box {
        QString caption;
        QString text;
        QMessageBox::Icon icon;
        QPoint position;
    };

    // handler(widget) returns true once it has dealt with the widget.
    explicit ModalAnswerer(std::function<bool(QWidget*)> handler) : handler_(std::move(handler))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(10);
    }

    // Clicks the button with this text in every message box.
    static std::function<bool(QWidget*)> ClickInBoxes(const QString& buttonText)
    {
        return [buttonText](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr) {
                return false;
            }
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == buttonText) {
                    button->click();
                    return true;
                }
            }
            return false;
        };
    }

    std::vector<Box> boxes;

private:
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            handled_ = nullptr;
            return;
        }
        if (modal == handled_) {
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes.push_back({box->windowTitle(), box->text(), box->icon(), box->pos()});
        }
        handled_ = modal;
        if (!handler_(modal)) {
            handled_ = nullptr;
            if (!boxes.empty() && qobject_cast<QMessageBox*>(modal)) {
                boxes.pop_back();
            }
        }
    }

    std::function<bool(QWidget*)> handler_;
    QTimer timer_;
    QPointer<QWidget> handled_;  // a new box may be born where a closed one was
};

}  // namespace dotshift::testing
