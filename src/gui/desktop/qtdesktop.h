/*
 * Qt side of the Desktop port: one override that opens an address.
 */
#pragma once

#include "core/platform/desktop.h"

class QtDesktop final : public Desktop {
public:
    bool open(const QUrl& address) override;
};
