/*
 * Checks wrappedToWidth against a table of texts and widths. Text that fits stays as one piece and
 * loses its trailing blanks. Longer text breaks at a blank where it can, or hard at the width
 * where it cannot, and each later piece starts with four blanks.
 */
#include "core/printouts/printout.h"

#include <gtest/gtest.h>

namespace {

TEST(WrappedToWidth, GoesOnIndentedAtABlankAndLosesNothing) {
    const struct {
        const char* text;
        int columns;
        QStringList pieces;
    } cases[] = {
        {"short line", 20, {QStringLiteral("short line")}},
        {"exactly twenty chars", 20, {QStringLiteral("exactly twenty chars")}},
        {"A01         BONDED    WET AND DAMAGED",
         20,
         {QStringLiteral("A01         BONDED"), QStringLiteral("    WET AND DAMAGED")}},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ",
         10,
         {QStringLiteral("ABCDEFGHIJ"), QStringLiteral("    KLMNOP"), QStringLiteral("    QRSTUV"),
          QStringLiteral("    WXYZ")}},
        {"trailing blanks                         ", 20, {QStringLiteral("trailing blanks")}},
    };
    // Ten columns leave six characters for each later piece after its four blanks, so the 26
    // letters come out as 10 + 6 + 6 + 4.
    for (const auto& c : cases)
        EXPECT_EQ(wrappedToWidth(QString::fromLatin1(c.text), c.columns), c.pieces) << c.text;
}

}  // namespace
