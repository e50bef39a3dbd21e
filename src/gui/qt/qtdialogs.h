#pragma once

#include "core/ports/dialogs.h"

// The real message and input boxes and file chooser, modal over the active window.
class QtDialogs final : public Dialogs {
public:
    Answer message(const QString& prompt, Buttons buttons, const QString& title) override;
    QString input(const QString& prompt, const QString& title, const QString& defaultText,
                  Entry entry) override;
    QString saveFileName(const QString& title, const QString& proposedPath,
                         const QStringList& filters) override;
    std::unique_ptr<Progress> progress(const QString& label) override;
};
