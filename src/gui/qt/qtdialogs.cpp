#include "gui/qt/qtdialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

// Prompts keep the CR LF line breaks they have always had; a label wants a plain line feed.
QString displayed(QString prompt) {
    return prompt.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString titleOrDefault(const QString& title) {
    return title.isEmpty() ? Dialogs::applicationTitle() : title;
}

}  // namespace

Dialogs::Answer QtDialogs::message(const QString& prompt, Buttons buttons, const QString& title) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(titleOrDefault(title));
    box.setText(displayed(prompt));
    if (buttons == Buttons::YesNo) {
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return Answer::Ok;
}

QString QtDialogs::input(const QString& prompt, const QString& title, const QString& defaultText,
                         Entry entry) {
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(titleOrDefault(title));
    dialog.setLabelText(displayed(prompt));
    dialog.setTextValue(defaultText);
    dialog.setTextEchoMode(entry == Entry::Masked ? QLineEdit::Password : QLineEdit::Normal);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.textValue();
}
