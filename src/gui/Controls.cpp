#include "gui/Controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dotshift {

QLineEdit* AddLabeledField(QWidget* parent, const char* objectName, const QString& caption,
                           QRect place)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(objectName) + QStringLiteral("Label"));
    label->setGeometry(place.x(), place.y() - 15, place.width(), 14);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setAccessibleName(caption);
    edit->setGeometry(place);
    label->setBuddy(edit);
    return edit;
}

QPushButton* AddButton(QWidget* parent, const char* objectName, const QString& caption, QRect place,
                       const QString& accessibleName)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setAccessibleName(accessibleName.isEmpty() ? caption : accessibleName);
    button->setGeometry(place);
    button->setAutoDefault(false);
    return button;
}

}  // namespace dotshift
