#pragma once

#include "core/ports/dialogs.h"

#include <QList>

#include <functional>

// Plays back the user's answers to the dialogs a test expects, in order, and records every
// dialog shown. A dialog that was not expected, or one that differs from the expectation, fails
// the test; since a handler that loops on dialogs would otherwise never return, it also ends the
// test process at once.
class ScriptedDialogs final : public Dialogs {
public:
    struct Shown {
        bool isInput = false;
        bool isFileChoice = false;  // with prompt: the path it opened at
        QString prompt;
        QString title;  // as the user sees it: the application title when none was given
        Buttons buttons = Buttons::Ok;
        Entry entry = Entry::Plain;
    };

    ~ScriptedDialogs() override;

    ScriptedDialogs& expectMessage(const QString& prompt, const QString& title,
                                   Answer answer = Answer::Ok, Buttons buttons = Buttons::Ok);
    ScriptedDialogs& expectQuestion(const QString& prompt, const QString& title, Answer answer);
    ScriptedDialogs& expectInput(const QString& prompt, const QString& title, const QString& answer,
                                 Entry entry = Entry::Masked);
    ScriptedDialogs& expectSaveFileName(const QString& title, const QString& proposedPath,
                                        const QString& answer);
    // Long work shown with a progress bar is cancelled once it has done `done` steps; the
    // labels of the progress bars shown are kept in `progressShown`.
    ScriptedDialogs& cancelProgressAt(qsizetype done);
    QStringList progressShown;

    // Runs `check` when the last expected dialog is shown, to look at the program at that moment.
    ScriptedDialogs& whenShown(std::function<void()> check);

    const QList<Shown>& shown() const { return shown_; }
    bool allPlayed() const { return played_ == expected_.size(); }

    Answer message(const QString& prompt, Buttons buttons, const QString& title) override;
    QString input(const QString& prompt, const QString& title, const QString& defaultText,
                  Entry entry) override;
    QString saveFileName(const QString& title, const QString& proposedPath,
                         const QStringList& filters) override;
    std::unique_ptr<Progress> progress(const QString& label) override;

private:
    struct Expected {
        Shown dialog;
        Answer answer = Answer::Ok;
        QString text;
        std::function<void()> check;
    };

    const Expected& play(const Shown& dialog);

    QList<Expected> expected_;
    qsizetype played_ = 0;
    qsizetype cancelAt_ = -1;
    QList<Shown> shown_;
};
