#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

// A Code 128 symbol as vector bars, so a printer draws it sharp at any resolution.
struct Code128 {
    // Each bar in modules, x from the left edge of the left quiet zone; y and height as parts of
    // the bars' height (0 to 1), which the drawing chooses.
    QList<QRectF> bars;
    int widthModules = 0;  // the whole symbol, both quiet zones included
};

namespace code128 {

// The blank that scanners need on either side of the bars, in modules.
inline constexpr int kQuietZoneModules = 10;

// The narrowest module (bar unit) a label is printed with. Printed at 300 dots per inch, symbols of
// 0.19 mm modules and wider all read back; narrower, some are missed as the bars' edges fall
// between dots. This keeps a margin above that, for a worn print head, a label printer of 203
// dots per inch (two dots a module) or a scanner held at an angle.
inline constexpr double kNarrowestModuleMm = 0.25;

// The first character of `text` that a symbol cannot carry so that a scanner reads it back
// exactly, or nothing. Only printable ASCII is carried: Code 128 reaches the rest of Latin-1
// ("É") through FNC4, but scanners (zbar among them) drop the FNC4 and read "I"; and the
// code page's own characters beyond Latin-1 ("€") it cannot encode at all.
std::optional<QChar> firstUncarried(const QString& text);

// The symbol of `text`; nothing where the text is empty or holds a character it cannot carry.
std::optional<Code128> encode(const QString& text);

// The widest module with which `symbol` fits in `widthMm`.
inline double widestModuleMm(const Code128& symbol, double widthMm) {
    return widthMm / symbol.widthModules;
}

}  // namespace code128
