#pragma once

#include <QPushButton>

// A push button whose caption wraps onto a second line when the button is narrower than the
// caption, as the main window's narrow option buttons need. The caption text itself is unchanged.
class WrappingButton final : public QPushButton {
    Q_OBJECT

public:
    explicit WrappingButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
