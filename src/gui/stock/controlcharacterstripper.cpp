#include "gui/stock/controlcharacterstripper.h"

#include "core/text/controlcharacters.h"

// What is left is always acceptable: a validator that refused would make the box drop the
// whole insertion, the printable characters of a scan with it.
QValidator::State ControlCharacterStripper::validate(QString& text, int& cursor) const {
    int removedBeforeCursor = 0;
    for (int i = 0; i < text.size() && i < cursor; ++i)
        removedBeforeCursor += isControlCharacter(text.at(i)) ? 1 : 0;
    text.removeIf(isControlCharacter);
    cursor -= removedBeforeCursor;
    return Acceptable;
}
