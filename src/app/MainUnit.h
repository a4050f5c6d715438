#pragma once

#include <QMainWindow>

namespace dotshift {

// The main window: source and output fields, direction and increment, the run and its log.
class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    explicit TMainForm(QWidget* parent = nullptr);

    static constexpr const char* Version = "1.17";
};

}  // namespace dotshift
