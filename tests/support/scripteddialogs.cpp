/*
 * Acts as the program's dialogs in tests. Expectations queue up in order through the expect calls,
 * and each dialog the code shows is checked against the next one by play(). play() then returns
 * the scripted answer, or text for input and file choices. A mismatch or an extra dialog ends the
 * process at once. Expectations never reached are reported when the object is destroyed. Progress
 * bars are recorded by label and cancel at a step count set beforehand.
 */
#include "support/scripteddialogs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Builds the wording used in failure reports, for example: input box "PIN" titled "Stock"
// (masked). Ok buttons add nothing, YesNo adds " with Yes and No", and any other buttons value
// adds the No-default wording.
QString describe(const ScriptedDialogs::Shown& dialog) {
    return QStringLiteral("%1 \"%2\" titled \"%3\"%4")
        .arg(dialog.isFileChoice ? QStringLiteral("file chooser at")
             : dialog.isInput    ? QStringLiteral("input box")
                                 : QStringLiteral("message"),
             dialog.prompt, dialog.title,
             dialog.isInput && dialog.entry == Dialogs::Entry::Masked ? QStringLiteral(" (masked)")
                                                                      : QString())
        .append(dialog.isInput || dialog.buttons == Dialogs::Buttons::Ok ? QString()
                : dialog.buttons == Dialogs::Buttons::YesNo
                    ? QStringLiteral(" with Yes and No")
                    : QStringLiteral(" with Yes and No, No the default"));
}

// Exits with status 3 straight away, skipping destructors and exit handlers; stderr is flushed
// first so the reason is not lost.
[[noreturn]] void endTest(const QString& why) {
    std::fprintf(stderr, "ScriptedDialogs: %s\n", qPrintable(why));
    std::fflush(stderr);
    std::_Exit(3);
}

}  // namespace

// Each expectation from the first unplayed one to the end is reported as a test failure.
ScriptedDialogs::~ScriptedDialogs() {
    for (qsizetype i = played_; i < expected_.size(); ++i)
        ADD_FAILURE() << "expected dialog never shown: "
                      << describe(expected_[i].dialog).toStdString();
}

ScriptedDialogs& ScriptedDialogs::expectMessage(const QString& prompt, const QString& title,
                                                Answer answer, Buttons buttons) {
    expected_.append({Shown{false, false, prompt, title, buttons, Entry::Plain}, answer, {}, {}});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectQuestion(const QString& prompt, const QString& title,
                                                 Answer answer) {
    return expectMessage(prompt, title, answer, Buttons::YesNo);
}

ScriptedDialogs& ScriptedDialogs::expectInput(const QString& prompt, const QString& title,
                                              const QString& answer, Entry entry) {
    // The typed answer goes in the text field; the Answer of an input is always Ok.
    expected_.append(
        {Shown{true, false, prompt, title, Buttons::Ok, entry}, Answer::Ok, answer, {}});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectSaveFileName(const QString& title,
                                                     const QString& proposedPath,
                                                     const QString& answer) {
    // The proposed path is kept in the prompt field, which is how it is compared and described.
    expected_.append({Shown{false, true, proposedPath, title, Buttons::Ok, Entry::Plain},
                      Answer::Ok,
                      answer,
                      {}});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::cancelProgressAt(qsizetype done) {
    // Only progress bars made after this call see the new step count, because progress() copies it
    // when the bar is made.
    cancelAt_ = done;
    return *this;
}

std::unique_ptr<Progress> ScriptedDialogs::progress(const QString& label) {
    class Cancelling final : public Progress {
    public:
        explicit Cancelling(qsizetype at) : at_(at) {}
        // A negative step count never cancels; with 3, steps 0, 1 and 2 carry on and step 3 stops.
        bool carryOn(qsizetype done, qsizetype) override { return at_ < 0 || done < at_; }

    private:
        qsizetype at_;
    };
    progressShown.append(label);
    return std::make_unique<Cancelling>(cancelAt_);
}

ScriptedDialogs& ScriptedDialogs::whenShown(std::function<void()> check) {
    // Attaches to the expectation added last, so it must follow an expect call.
    expected_.last().check = std::move(check);
    return *this;
}

const ScriptedDialogs::Expected& ScriptedDialogs::play(const Shown& dialog) {
    // Recorded before any check, so shown() includes even the dialog that ends the test.
    shown_.append(dialog);
    if (played_ >= expected_.size())
        endTest(QStringLiteral("unexpected ") + describe(dialog));
    // The counter moves on before the comparison; the returned reference stays valid as long as no
    // expectation is appended meanwhile.
    const Expected& next = expected_[played_++];
    const Shown& want = next.dialog;
    if (want.isInput != dialog.isInput || want.isFileChoice != dialog.isFileChoice ||
        want.prompt != dialog.prompt || want.title != dialog.title ||
        want.buttons != dialog.buttons || want.entry != dialog.entry)
        endTest(QStringLiteral("shown ") + describe(dialog) + QStringLiteral(", expected ") +
                describe(want));
    // Runs while the program is waiting on the dialog, before the answer is handed back.
    if (next.check)
        next.check();
    return next;
}

Dialogs::Answer ScriptedDialogs::message(const QString& prompt, Buttons buttons,
                                         const QString& title) {
    // An empty title is replaced by the application title, so an expectation names the title the
    // user would see.
    return play(Shown{false, false, prompt, title.isEmpty() ? applicationTitle() : title, buttons,
                      Entry::Plain})
        .answer;
}

QString ScriptedDialogs::input(const QString& prompt, const QString& title, const QString&,
                               Entry entry) {
    // The default text is ignored; the scripted text is returned whatever it was.
    return play(Shown{true, false, prompt, title.isEmpty() ? applicationTitle() : title,
                      Buttons::Ok, entry})
        .text;
}

// The kinds offered are the caller's fixed choice; the test answers with a path of either kind.
QString ScriptedDialogs::saveFileName(const QString& title, const QString& proposedPath,
                                      const QStringList&) {
    // Unlike message and input, the title is compared as given, with no application-title
    // substitution.
    return play(Shown{false, true, proposedPath, title, Buttons::Ok, Entry::Plain}).text;
}
