#pragma once

#include "core/labels/labelprintout.h"

#include <QString>

// The items of a label as a test expects them: each barcode with what it carries, and text.
inline LabelItem barcode(const char* what, const QString& text) {
    return {LabelItem::Kind::Barcode, text, QString::fromLatin1(what)};
}
inline LabelItem stockCode(const char* text) {
    return barcode("Stock Code", QString::fromLatin1(text));
}
inline LabelItem batch(const char* text) {
    return barcode("Batch", QString::fromLatin1(text));
}
inline LabelItem atLocation(const QString& text) {
    return barcode("Location", text);
}
inline LabelItem atLocation(const char* text) {
    return atLocation(QString::fromLatin1(text));
}
inline LabelItem text(const char* text) {
    return {LabelItem::Kind::Text, QString::fromLatin1(text)};
}
