/*
 * Qt implementation of the Desktop port, opening addresses through the desktop.
 */
#pragma once

#include "core/ports/desktop.h"

class QtDesktop final : public Desktop {
public:
    bool open(const QUrl& address) override;
};
