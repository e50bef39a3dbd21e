#pragma once

#include "core/ports/desktop.h"

#include <QList>

// Keeps every address it is asked to open, and answers as a test sets.
class RecordingDesktop final : public Desktop {
public:
    bool open(const QUrl& address) override {
        opened.append(address);
        return answer;
    }

    QList<QUrl> opened;
    bool answer = true;
};
