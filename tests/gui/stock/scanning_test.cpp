/*
 * Drives the stock window the way a barcode scanner would. Each character goes to whichever widget
 * holds the focus when it arrives, and an end key closes each scan. The tests check where the
 * focus lands after each scan, that no button fires, and that the stock file and the "eod" log get
 * exactly the typed line. ScanningTest shows and activates the window so focus moves for real, and
 * builds scan out of pressKeyFor. ScanningCodes first writes a two-line ABC123 stock file so that
 * lookups have lines to list. Other tests paste text holding control characters and check that
 * they are dropped where they land, with the cursor moved only by what was kept.
 */
#include "core/stock/stockline.h"
#include "core/sys/filesystem.h"
#include "core/text/textformat.h"
#include "gui/widgets/sortedlistbox.h"
#include "support/widgets.h"
#include "support/windowfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <list>

namespace {

// What "Add to Stock" writes for abc123 / b1 / blue widget / 12 / a02 typed and tabbed.
const QByteArray kLine =
    "abc123      b1          BLUE WIDGET                               12      A02         ";

// The key that ends a scan; name becomes the suffix of the test instance's name, so it must be a
// valid test-name identifier.
struct EndKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* name;
};

// A scanner is a keyboard: every key goes to the widget that has the focus when it arrives.
class ScanningTest : public WindowFixture {
protected:
    // The window must be active before any key is sent, since focus() would otherwise have no
    // widget to deliver to; the assert stops the test instead.
    void SetUp() override {
        WindowFixture::SetUp();
        window.showForWork();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Read afresh for every key, because any key may move the focus.
    static QWidget* focus() { return QApplication::focusWidget(); }

    // A control character comes as a key event carrying it as its text; a tab as the Tab key.
    static void pressKeyFor(QWidget* widget, QChar character) {
        // Other_Control covers C0, DEL and C1. Tab is left to keyClicks so it arrives as the Tab
        // key and can move the focus, while for example U+001D arrives as Key_unknown with that
        // character as text.
        if (character.category() == QChar::Other_Control && character != u'\t')
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character),
                                Qt::NoModifier);
        else
            QTest::keyClicks(widget, QString(character));
    }

    // The focus is looked up per character, so if a box hands the focus on mid-code, the rest of
    // the code goes to the new box. The end key goes to wherever the last character left the
    // focus.
    static void scan(const QString& code, EndKey end = {Qt::Key_Return, Qt::NoModifier, "Return"}) {
        for (QChar character : code)
            pressKeyFor(focus(), character);
        QTest::keyClick(focus(), end.key, end.modifiers);
    }

    // Goes through the clipboard and QLineEdit::paste, so the box sees the text as one insertion
    // at its cursor, as a paste by the user would be.
    void paste(const char* boxName, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        box(boxName).paste();
    }

    // The log of additions, kept in the data folder under the name "eod".
    QByteArray log() { return fileBytes(dataFile(QStringLiteral("eod"))); }
};

class ScanningEndKeys : public ScanningTest, public ::testing::WithParamInterface<EndKey> {};

TEST_P(ScanningEndKeys, EachScanMovesOnToTheNextBoxAndTheLineAddedIsTheTypedOne) {
    // A std::list builds each QSignalSpy in place and never relocates it, which a QObject like
    // QSignalSpy requires.
    std::list<QSignalSpy> clicks;
    const QList<QPushButton*> buttons = window.findChildren<QPushButton*>();
    for (QPushButton* button : buttons)
        clicks.emplace_back(button, &QPushButton::clicked);
    // Each scan is paired with the box that should hold the focus after it. The last two pairs
    // both expect locationBox: the quantity's end key moves to the location, and the end key in
    // the location box stays there without pressing Add.
    const std::pair<const char*, const char*> scans[] = {
        {"abc123", "batchBox"}, {"b1", "descriptionBox"}, {"blue widget", "quantityBox"},
        {"12", "locationBox"},  {"a02", "locationBox"},
    };
    for (const auto& [code, focusAfter] : scans) {
        scan(QString::fromLatin1(code), GetParam());
        EXPECT_EQ(focus(), &box(focusAfter)) << "after " << code;
    }
    // The spies were created in the order of buttons, so walking both together pairs each spy with
    // its button.
    auto spy = clicks.begin();
    for (QPushButton* button : buttons)
        EXPECT_EQ((spy++)->count(), 0) << button->objectName().toStdString() << " was pressed";
    EXPECT_TRUE(dialogs.shown().isEmpty());
    // Scanning alone writes nothing; the stock file appears only once Add is pressed.
    EXPECT_FALSE(filesystem::exists(dataFile(QStringLiteral("ABC123"))));

    // The message is expected before the press because the dialog is shown during the press.
    dialogs.expectMessage(QStringLiteral("Stock File Updated"), QStringLiteral("Info"));
    press("addButton");
    // Code and batch keep their typed case while description and location are uppercased, e.g.
    // "blue widget" becomes "BLUE WIDGET" and "a02" becomes "A02". The file itself is named after
    // the uppercased code.
    EXPECT_EQ(fileBytes(dataFile(QStringLiteral("ABC123"))), kLine + "\r\n");
    EXPECT_EQ(log(),
              "Addition To Stock\r\n" + kLine + "\r\nAt 08:30:00 on PACK-1\r\n-----------\r\n");
}

// The lambda names the instances .../Return and .../Enter. Enter carries KeypadModifier, as it
// does when the keypad Enter key is pressed.
INSTANTIATE_TEST_SUITE_P(Keys, ScanningEndKeys,
                         ::testing::Values(EndKey{Qt::Key_Return, Qt::NoModifier, "Return"},
                                           EndKey{Qt::Key_Enter, Qt::KeypadModifier, "Enter"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each pasted value strips down to what the scan test typed, so the file and the log must hold the
// same bytes as after that scan.
TEST_F(ScanningTest, ControlCharactersInTheBoxesNeverReachTheStockFileOrTheLog) {
    const std::pair<const char*, QString> pasted[] = {
        {"stockCodeBox", QStringLiteral(u"abc\u001D123")},
        {"batchBox", QStringLiteral(u"b\t1")},
        {"descriptionBox", QStringLiteral(u"blue widget\r\n")},
        {"quantityBox", QStringLiteral(u"\u000012\u001F")},
        {"locationBox", QStringLiteral(u"a0\u007F2\u0085")},
    };
    // The cases cover a group separator inside, a tab, a trailing CR LF, a leading NUL with a
    // trailing unit separator, and DEL with a C1 character.
    for (const auto& [name, text] : pasted)
        paste(name, text);
    const QStringList cleaned = {QStringLiteral("abc123"), QStringLiteral("b1"),
                                 QStringLiteral("blue widget"), QStringLiteral("12"),
                                 QStringLiteral("a02")};
    // Five is the length of both pasted and cleaned, whose entries line up by index.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(box(pasted[i].first).text(), cleaned[i]) << pasted[i].first;

    dialogs.expectMessage(QStringLiteral("Stock File Updated"), QStringLiteral("Info"));
    press("addButton");
    EXPECT_EQ(fileBytes(dataFile(QStringLiteral("ABC123"))), kLine + "\r\n");
    EXPECT_EQ(log(),
              "Addition To Stock\r\n" + kLine + "\r\nAt 08:30:00 on PACK-1\r\n-----------\r\n");
}

// cursorAfter is cursor plus the number of characters kept from pasted; for "inside" that is 2 + 2
// ("X" and "Y") = 4.
struct PasteCase {
    const char* name;
    QString before;
    int cursor;
    QString pasted;
    QString after;
    int cursorAfter;
};

// "printable kept" shows that only control characters are removed: U+00A0, U+20AC and U+00FF stay,
// and the cursor ends after all five characters.
TEST_F(ScanningTest, ControlCharactersAreTakenOutWhereTheyArriveAndTheCursorStays) {
    const PasteCase cases[] = {
        {"inside", QStringLiteral("ABCD"), 2, QStringLiteral(u"X\u001DY"), QStringLiteral("ABXYCD"),
         4},
        {"nothing else", QStringLiteral("ABCD"), 2, QStringLiteral(u"\u001D\t"),
         QStringLiteral("ABCD"), 2},
        {"at the end", QStringLiteral("ABCD"), 4, QStringLiteral("\r\n"), QStringLiteral("ABCD"),
         4},
        {"all around", QString(), 0, QStringLiteral(u"\tA\u001DB\r"), QStringLiteral("AB"), 2},
        {"printable kept", QString(), 0, QStringLiteral(u"A\u00A0\u20AC\u00FFB"),
         QStringLiteral(u"A\u00A0\u20AC\u00FFB"), 5},
    };
    QLineEdit& batch = box("batchBox");
    for (const PasteCase& c : cases) {
        batch.setText(c.before);
        batch.setCursorPosition(c.cursor);
        paste("batchBox", c.pasted);
        EXPECT_EQ(batch.text(), c.after) << c.name;
        EXPECT_EQ(batch.cursorPosition(), c.cursorAfter) << c.name;
    }
    // Every control character: C0, DEL and C1.
    for (char16_t code = 0; code <= 0x9F; code = code == 0x1F ? 0x7F : code + 1) {
        // The loop runs 0x00–0x1F, then jumps from 0x1F to 0x7F and runs on to 0x9F, which makes
        // 32 + 33 = 65 codes. Clearing first puts the cursor at 0, so each paste starts from an
        // empty box.
        batch.clear();
        paste("batchBox", QStringLiteral("A") + QChar(code) + QStringLiteral("B"));
        EXPECT_EQ(batch.text(), QStringLiteral("AB")) << "U+" << std::hex << int(code);
    }
}

// Seeds ABC123 with a B2 line first and an A1 line second, so the first line in the file and the
// first line in the list differ.
class ScanningCodes : public ScanningTest {
protected:
    void SetUp() override {
        ScanningTest::SetUp();
        writeBytes(dataFile(QStringLiteral("ABC123")),
                   crlfLines({stockline::build(QStringLiteral("ABC123"), QStringLiteral("B2"),
                                               QStringLiteral("WIDGET BLUE"), QStringLiteral("10"),
                                               QStringLiteral("A10")),
                              stockline::build(QStringLiteral("ABC123"), QStringLiteral("A1"),
                                               QStringLiteral("WIDGET RED"), QStringLiteral("2.5"),
                                               QStringLiteral("A02"))}));
    }

    // A snapshot of the list, the total and the description; the defaulted == lets a test compare
    // the whole panel in one check.
    struct Shown {
        QStringList lines;
        QString total;
        QString description;
        bool operator==(const Shown&) const = default;
    };
    Shown panel() {
        return {list("stockLineList").lines(), box("totalDisplay").text(),
                box("descriptionBox").text()};
    }
};

TEST_F(ScanningCodes, AScannedCodeListsItsLinesAsTypingItDoes) {
    type("stockCodeBox", QStringLiteral("abc123"));
    const Shown typed = panel();
    // Typing the code is the reference every scanned variant must match.
    ASSERT_EQ(typed.lines.size(), 2);
    // A scanner that sends control characters inside the code, every key sent to the box.
    const std::pair<const char*, QString> bursts[] = {
        {"group separator", QStringLiteral(u"abc\u001D123")},
        {"tab", QStringLiteral(u"abc1\t23")},
        {"line feed and escape", QStringLiteral(u"ab\nc12\u001B3")},
    };
    // Next Item empties the boxes before each burst. The keys go straight to the code box rather
    // than to focus(), so a Tab that moved the focus would not divert the rest of the code.
    for (const auto& [name, keys] : bursts) {
        press("nextItemButtonUpper");
        for (QChar character : keys)
            pressKeyFor(&box("stockCodeBox"), character);
        EXPECT_EQ(box("stockCodeBox").text(), QStringLiteral("abc123")) << name;
        EXPECT_TRUE(panel() == typed) << name;
    }
    // A real scan must end with the code listed exactly as typed; its Return only moves the focus
    // on to the batch.
    press("nextItemButtonUpper");
    ASSERT_EQ(focus(), &box("stockCodeBox"));
    scan(QStringLiteral("abc123"));
    EXPECT_EQ(focus(), &box("batchBox"));
    EXPECT_EQ(box("stockCodeBox").text(), QStringLiteral("abc123"));
    EXPECT_TRUE(panel() == typed);
}

// Return hands the focus on as Tab does, with the next box's text selected: a scanned
// description replaces the one the lookup proposed rather than being cut off behind it.
TEST_F(ScanningCodes, AScannedDescriptionReplacesTheProposedOne) {
    // The lookup proposes the description from the first line in the file, padded to 40
    // characters.
    scan(QStringLiteral("abc123"));
    EXPECT_EQ(box("descriptionBox").text(), QStringLiteral("WIDGET BLUE").leftJustified(40));
    // The Return after the batch enters the description box with all of its text selected.
    scan(QStringLiteral("b9"));
    EXPECT_EQ(box("descriptionBox").selectedText(), box("descriptionBox").text());
    // The scanned text replaces the selection whole, and its Return moves on to the quantity.
    scan(QStringLiteral("grey widget"));
    EXPECT_EQ(box("descriptionBox").text(), QStringLiteral("grey widget"));
    EXPECT_EQ(focus(), &box("quantityBox"));
}

// With the batch kept, the lookup puts the focus in the quantity box as the code's last key
// arrives; the scanner's Return after the code must leave it there, not skip to the location.
TEST_F(ScanningCodes, WithTheBatchKeptTheNextScanIsTheQuantity) {
    // Keep-batch needs a batch, or it refuses and unchecks itself. Checking it also moves the
    // focus to the description, hence the explicit setFocus back to the code box.
    box("batchBox").setText(QStringLiteral("b1"));
    child<QCheckBox>(window, "keepBatchCheck").setChecked(true);
    box("stockCodeBox").setFocus();
    scan(QStringLiteral("abc123"));
    EXPECT_EQ(focus(), &box("quantityBox"));
    scan(QStringLiteral("5"));
    EXPECT_EQ(focus(), &box("locationBox"));
    scan(QStringLiteral("a09"));
    const QStringList filled = {QStringLiteral("abc123"), QStringLiteral("b1"), QStringLiteral("5"),
                                QStringLiteral("a09")};
    const char* names[] = {"stockCodeBox", "batchBox", "quantityBox", "locationBox"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(box(names[i]).text(), filled[i]) << names[i];
}

// The location box is left out of this check; in the first test an end key there also kept the
// focus where it was.
TEST_F(ScanningTest, ReturnInAnEmptyBoxKeepsTheFocusThere) {
    for (const char* name : {"stockCodeBox", "batchBox", "descriptionBox", "quantityBox"}) {
        box(name).setFocus();
        QTest::keyClick(&box(name), Qt::Key_Return);
        EXPECT_EQ(focus(), &box(name)) << name;
    }
}

}  // namespace
