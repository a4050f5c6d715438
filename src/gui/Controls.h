#pragma once

#include <QRect>
#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

namespace dotshift {

// A line edit with its caption just above it, named for tests and screen readers.
QLineEdit* AddLabeledField(QWidget* parent, const char* objectName, const QString& caption,
                           QRect place);

// A push button that Enter does not press unless it has the focus.
QPushButton* AddButton(QWidget* parent, const char* objectName, const QString& caption, QRect place,
                       const QString& accessibleName = QString());

}  // namespace dotshift
