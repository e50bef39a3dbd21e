#include "core/labels/code128.h"

#include <zint.h>

#include <memory>

namespace {

bool isCarried(QChar c) {
    return c.unicode() >= 0x20 && c.unicode() <= 0x7E;
}

using Symbol = std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)>;

}  // namespace

namespace code128 {

std::optional<QChar> firstUncarried(const QString& text) {
    for (const QChar c : text)
        if (!isCarried(c))
            return c;
    return std::nullopt;
}

std::optional<Code128> encode(const QString& text) {
    if (text.isEmpty() || firstUncarried(text))
        return std::nullopt;
    const Symbol symbol(ZBarcode_Create(), &ZBarcode_Delete);
    if (!symbol)
        return std::nullopt;
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = DATA_MODE;
    symbol->show_hrt = 0;  // the drawing puts the text under the bars in the label's own font
    symbol->whitespace_width = kQuietZoneModules;
    const QByteArray ascii = text.toLatin1();
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(ascii.constData()),
                        int(ascii.size())) >= ZINT_ERROR ||
        ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR)
        return std::nullopt;

    // The vector output is in zint's own units (a module is some units wide at the scale it
    // chose); the symbol's width in modules, known from the encoding, gives the unit.
    Code128 result;
    result.widthModules = symbol->width + 2 * kQuietZoneModules;
    const zint_vector& vector = *symbol->vector;
    const double unitsPerModule = double(vector.width) / result.widthModules;
    for (const zint_vector_rect* rect = vector.rectangles; rect; rect = rect->next)
        result.bars.append(QRectF(rect->x / unitsPerModule, rect->y / vector.height,
                                  rect->width / unitsPerModule, rect->height / vector.height));
    return result;
}

}  // namespace code128
