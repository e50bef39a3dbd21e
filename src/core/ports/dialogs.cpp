/*
 * Supplies the program's name as the title of message boxes given none.
 */
#include "core/ports/dialogs.h"

QString Dialogs::applicationTitle() {
    return QStringLiteral("RADU2");
}
