#pragma once

#include <QUrl>

// Opens a file, a web page or a new mail message with the desktop's default handler.
class Desktop {
public:
    virtual ~Desktop() = default;
    // Whether the desktop took the request.
    virtual bool open(const QUrl& address) = 0;
};
