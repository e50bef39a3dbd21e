#include "gui/qt/qtdialogs.h"

#include "gui/widgets/progressbox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>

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
    if (buttons != Buttons::Ok) {
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(buttons == Buttons::YesNo ? QMessageBox::Yes : QMessageBox::No);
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

QString QtDialogs::saveFileName(const QString& title, const QString& proposedPath,
                                const QStringList& filters) {
    // Qt's own chooser, the same on every desktop and readable by a screen reader; it asks
    // before a file is replaced.
    QFileDialog dialog(QApplication::activeWindow(), titleOrDefault(title), proposedPath,
                       filters.join(QStringLiteral(";;")));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(proposedPath);
    // Qt leaves its chooser's lists unnamed, and makes them only as the chooser opens; once it
    // is up, each gets a name a screen reader can say.
    QTimer::singleShot(0, &dialog, [&dialog] {
        for (QComboBox* box : dialog.findChildren<QComboBox*>())
            box->view()->setAccessibleName(box->objectName() == QStringLiteral("fileTypeCombo")
                                               ? QStringLiteral("Kinds Of File")
                                               : QStringLiteral("Folders"));
        for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>())
            if (view->accessibleName().isEmpty())
                view->setAccessibleName(QStringLiteral("Files"));
    });
    // A name typed without its ending gets the ending of the kind chosen before the chooser
    // asks whether an existing file of that name is to be replaced.
    const auto endingOf = [](const QString& filter) {
        return QRegularExpression(QStringLiteral("\\*\\.(\\w+)\\)")).match(filter).captured(1);
    };
    dialog.setDefaultSuffix(endingOf(filters.value(0)));
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog, endingOf](const QString& filter) { dialog.setDefaultSuffix(endingOf(filter)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

std::unique_ptr<Progress> QtDialogs::progress(const QString& label) {
    return std::make_unique<ProgressBox>(label);
}
