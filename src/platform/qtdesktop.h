/*
 * Declares the desktop port that opens an address through Qt.
 */
#pragma once

#include "platform/desktop.h"

class QtDesktop final : public Desktop {
public:
    bool open(const QUrl& address) override;
};
