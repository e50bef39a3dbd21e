#pragma once

#include <QValidator>

// Takes the control characters (tab, CR, LF, a scanner's group separator, DEL and the like) out
// of a line edit's text as they arrive, by key, paste or setText, keeping the cursor where it
// was. The data files can hold most of them as bytes, where they would break the fixed columns
// of a stock line and the lines of the log, so they must never reach the text a command reads.
class ControlCharacterStripper final : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString& text, int& cursor) const override;
};
