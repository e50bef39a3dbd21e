#pragma once

#include "core/ports/progress.h"

#include <QString>
#include <QStringList>

#include <memory>

// Everything that asks the user something or tells the user something goes through here, so that
// a handler can be driven by a test that plays the user's answers back.
class Dialogs {
public:
    // YesNoDefaultNo: a question whose Yes throws work away, so a Return typed or scanned
    // without reading it keeps the work.
    enum class Buttons { Ok, YesNo, YesNoDefaultNo };
    enum class Answer { Ok, Yes, No };
    enum class Entry { Plain, Masked };

    // The title a message box shows when its caller gives none.
    static QString applicationTitle();

    virtual ~Dialogs() = default;

    // A modal message box; returns the button pressed. An empty title shows the application title.
    virtual Answer message(const QString& prompt, Buttons buttons = Buttons::Ok,
                           const QString& title = {}) = 0;

    // A modal one-line entry; returns the text typed, or the empty string on Cancel.
    // A masked entry never shows what is typed.
    virtual QString input(const QString& prompt, const QString& title,
                          const QString& defaultText = {}, Entry entry = Entry::Plain) = 0;

    // A modal choice of where to save a file, opening at `proposedPath` and offering the kinds of
    // file in `filters` ("Excel Workbook (*.xlsx)"), the first chosen at first. Returns the path
    // chosen, its name ending as the kind chosen, or the empty string on Cancel.
    virtual QString saveFileName(const QString& title, const QString& proposedPath,
                                 const QStringList& filters) = 0;

    // A progress bar with a Cancel button for long work, shown while the returned object lives,
    // and only once the work takes more than a moment.
    virtual std::unique_ptr<Progress> progress(const QString& label) = 0;

    // The same message with an OK button, the common case.
    void inform(const QString& prompt, const QString& title = {}) {
        message(prompt, Buttons::Ok, title);
    }
};

// The titles the program's messages carry; staff read a message's weight from its title.
namespace messagetitle {
inline QString info() {
    return QStringLiteral("Info");
}
inline QString orbInfo() {
    return QStringLiteral("ORB Info");
}
inline QString orbError() {
    return QStringLiteral("ORB Error");
}
}  // namespace messagetitle
