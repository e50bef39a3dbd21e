#pragma once

#include <QString>

#include <memory>

class QLabel;

// A small window that only says what the program is busy with, shown while files are read or
// copied and closed again when this object goes.
class WaitBox {
public:
    explicit WaitBox(const QString& text);
    ~WaitBox();
    WaitBox(const WaitBox&) = delete;
    WaitBox& operator=(const WaitBox&) = delete;

private:
    std::unique_ptr<QLabel> box_;
};
