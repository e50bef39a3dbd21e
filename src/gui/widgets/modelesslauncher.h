#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// Opens a window that stands beside the main window, or brings the open one to the front as it
// is. The window lives no longer than this launcher's owner.
class ModelessLauncher final : public QObject {
    Q_OBJECT

public:
    ModelessLauncher(QObject* owner, std::function<QWidget*()> make);
    ~ModelessLauncher() override;

    void open();

private:
    std::function<QWidget*()> make_;
    QPointer<QWidget> window_;
};
