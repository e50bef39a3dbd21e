/*
 * Gives the fallback title message boxes show when given none.
 */
#include "core/platform/dialogs.h"

QString Dialogs::applicationTitle() {
    return QStringLiteral("RADU2");
}
