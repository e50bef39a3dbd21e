/*
 * Drives the main window through WindowFixture to check label printing: pallet labels from the
 * stock-line context menu, labels printed on each addition, the Location Labels window, and the
 * paper, tick, printer and next label kept in the install's label settings file. SetUp writes two
 * stock lines for AB100 and types that code, so the stock-line list holds both before any test
 * acts. The printer records each LabelPrintout, and tests compare them whole. LocationLabelsTest
 * finds the window among the top-level widgets. LabelPaperTest sets a UK English locale before the
 * window is built, so the defaults are an A4 sheet, and restores the earlier locale afterwards.
 */
#include "core/labels/labelprintout.h"
#include "core/settings/labelsettings.h"
#include "core/stock/stockline.h"
#include "core/text/textformat.h"
#include "gui/labels/locationlabelswindow.h"
#include "gui/widgets/sortedlistbox.h"
#include "gui/window/commandwiring.h"
#include "support/labelitems.h"
#include "support/widgets.h"
#include "support/windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The paper a workstation that never chose one prints on.
LabelPaper defaultPaper() {
    return LabelSettings{}.paper;
}

class LabelCommands : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // The two lines differ in batch, quantity and location: row 0 is B4711, 12 at a02, and row
        // 1 is B4712, 7 at c11. Tests choose between them by row.
        writeBytes(dataFile(QStringLiteral("AB100")),
                   crlfLines({stockline::build(QStringLiteral("AB100"), QStringLiteral("B4711"),
                                               QStringLiteral("blue widgets"), QStringLiteral("12"),
                                               QStringLiteral("a02")),
                              stockline::build(QStringLiteral("AB100"), QStringLiteral("B4712"),
                                               QStringLiteral("blue widgets"), QStringLiteral("7"),
                                               QStringLiteral("c11"))}));
        // The window is shown and made active so that typed keys and the keyboard-opened context
        // menu reach it.
        window.show();
        QApplication::setActiveWindow(&window);
        // Typing the stock code fills stockLineList with that code's lines. Every test starts from
        // this filled list.
        type("stockCodeBox", QStringLiteral("AB100"));
    }

    void select(int row) {
        SortedListBox& lines = list("stockLineList");
        lines.setCurrentIndex(lines.model()->index(row, 0));
    }

    void chooseFromMenu(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& entry) {
        // Opens the stock-line list's context menu with the given key and modifiers, then picks
        // the entry by its text.
        chooseFromContextMenu("stockLineList", entry, key, modifiers);
    }

    QCheckBox& printOnAdd() { return child<QCheckBox>(window, "printLabelOnAddCheck"); }

    // Each addition ends with an info message, so it is queued before the press. The scripted
    // dialogs expect their messages in the order queued.
    void addSame(const char* location) {
        box("locationBox").setText(QString::fromLatin1(location));
        dialogs.expectMessage(QStringLiteral("Stock File Updated"), QStringLiteral("Info"));
        press("addSameButton");
    }
};

TEST_F(LabelCommands, ShiftF10OnTheSelectedLinePrintsItsPalletLabel) {
    select(1);
    chooseFromMenu(Qt::Key_F10, Qt::ShiftModifier, QStringLiteral("Print Pallet Label"));
    // The label holds stock code, description, batch, quantity, location and date, with
    // description and location upper-cased ("blue widgets" becomes "BLUE WIDGETS", "c11" becomes
    // "C11"). printer.printed stays empty because a label goes only to printedLabels.
    EXPECT_EQ(
        printer.printedLabels,
        (QList<LabelPrintout>{{QStringLiteral("Pallet Label"),
                               defaultPaper(),
                               {Label{{stockCode("AB100"), text("BLUE WIDGETS"), batch("B4712"),
                                       text("7"), atLocation("C11"), text("12/12/2026")}}}}}));
    EXPECT_TRUE(printer.printed.isEmpty());
}

TEST_F(LabelCommands, AViewOnlyWorkstationPrintsByTheMenuKeyToo) {
    // View-only mode still allows printing a pallet label.
    window.state().setMode(WorkstationState::Mode::ViewOnly);
    select(0);
    chooseFromMenu(Qt::Key_Menu, Qt::NoModifier, QStringLiteral("Print Pallet Label"));
    ASSERT_EQ(printer.printedLabels.size(), 1);
    // Item 2 is the batch, and row 0 is the B4711 line.
    EXPECT_EQ(printer.printedLabels[0].labels[0].items[2], batch("B4711"));
}

TEST_F(LabelCommands, WithoutASelectedLineNothingPrintsAndTheUserIsTold) {
    // No row was selected, so the menu entry has no line to print and shows this message instead.
    dialogs.expectMessage(QStringLiteral("You Have Not Selected A Stock Line To Print"),
                          QStringLiteral("Info"));
    chooseFromMenu(Qt::Key_F10, Qt::ShiftModifier, QStringLiteral("Print Pallet Label"));
    EXPECT_TRUE(dialogs.allPlayed());
    EXPECT_TRUE(printer.printedLabels.isEmpty());
}

TEST_F(LabelCommands, AddingPrintsNoLabelWhileTheTickIsOff) {
    // The tick starts off, as in the default label settings.
    EXPECT_FALSE(printOnAdd().isChecked());
    box("batchBox").setText(QStringLiteral("B9"));
    box("descriptionBox").setText(QStringLiteral("blue widgets"));
    box("quantityBox").setText(QStringLiteral("5"));
    addSame("d01");
    EXPECT_TRUE(printer.printedLabels.isEmpty());
}

TEST_F(LabelCommands, WithTheTickEachAdditionPrintsTheLabelOfTheLineAdded) {
    // The tick is clicked near its left edge at half height, the way a user would, rather than set
    // from code.
    QTest::mouseClick(&printOnAdd(), Qt::LeftButton, {}, QPoint(4, printOnAdd().height() / 2));
    ASSERT_TRUE(printOnAdd().isChecked());
    box("batchBox").setText(QStringLiteral("B9"));
    box("descriptionBox").setText(QStringLiteral("blue widgets"));
    box("quantityBox").setText(QStringLiteral("5"));
    // Two additions of the same batch at different locations, each one printing its own label.
    addSame("d01");
    addSame("d02");
    // Each on the sheet's next label.
    const auto label = [](const char* location, int place) {
        LabelPrintout printout{QStringLiteral("Pallet Label"),
                               defaultPaper(),
                               {Label{{stockCode("AB100"), text("BLUE WIDGETS"), batch("B9"),
                                       text("5"), atLocation(location), text("12/12/2026")}}}};
        // On the default sheet, each printout starts at the next label: 1 for the first addition,
        // then 2, then 3.
        printout.startAt = place;
        return printout;
    };
    EXPECT_EQ(printer.printedLabels, (QList<LabelPrintout>{label("D01", 1), label("D02", 2)}));

    box("locationBox").setText(QStringLiteral("d03"));
    dialogs.expectMessage(QStringLiteral("Stock File Updated"), QStringLiteral("Info"));
    // The plain Add button prints too while the tick is on, on the third label.
    press("addButton");
    EXPECT_EQ(printer.printedLabels.size(), 3);
    EXPECT_EQ(printer.printedLabels.back(), label("D03", 3));
}

TEST_F(LabelCommands, TheTickIsRememberedByTheWorkstation) {
    // Changing the tick writes the settings file straight away, with no save step;
    // readLabelSettings yields a value that is read at once.
    printOnAdd().setChecked(true);
    EXPECT_TRUE(readLabelSettings(home.install()).value().printOnAdd);
    // A second main window, wired with the same services and install, reads the stored tick when
    // it is built.
    MainWindow next;
    wireCommands(next, Services{dialogs, printer, clock, desktop, home.install()});
    EXPECT_TRUE(child<QCheckBox>(next, "printLabelOnAddCheck").isChecked());
}

class LocationLabelsTest : public LabelCommands {
protected:
    LocationLabelsWindow& openLocationLabels() {
        // The window is opened from the stock-line menu, then found as the first visible
        // LocationLabelsWindow among the top-level widgets.
        chooseFromMenu(Qt::Key_Menu, Qt::NoModifier, QStringLiteral("Location Labels..."));
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<LocationLabelsWindow*>(widget);
                found && found->isVisible())
                return *found;
        // Aborting stops the run here rather than return a reference to nothing when the window
        // never opened.
        std::abort();
    }

    // Closes the window as the user does, and opens it anew from the main window.
    LocationLabelsWindow& reopen(LocationLabelsWindow& labels) {
        QTest::mouseClick(&child<QPushButton>(labels, "closeButton"), Qt::LeftButton);
        // Posted deferred deletions are delivered before the search, so a closed window scheduled
        // for deletion cannot be found in place of the new one. Callers must use only the returned
        // reference afterwards.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return openLocationLabels();
    }

    static void click(LocationLabelsWindow& labels, const char* button) {
        QTest::mouseClick(&child<QPushButton>(labels, button), Qt::LeftButton);
    }

    // Location labels carry one item each, the location, so expected printouts are built from
    // location names alone.
    static QList<Label> labelsOf(const QStringList& locations) {
        QList<Label> labels;
        for (const QString& location : locations)
            labels.append(Label{{atLocation(location)}});
        return labels;
    }
};

TEST_F(LocationLabelsTest, PrintsATypedRangeOnThePaperShown) {
    LocationLabelsWindow& labels = openLocationLabels();
    EXPECT_EQ(labels.windowTitle(), QStringLiteral("ORB V2.0 Location Labels"));
    child<QRadioButton>(labels, "rollRadio").setChecked(true);
    // The range "r1-r3" expands to three labels, upper-cased to R1, R2 and R3.
    QTest::keyClicks(&child<QLineEdit>(labels, "rangeBox"), QStringLiteral("r1-r3"));
    QTest::mouseClick(&child<QPushButton>(labels, "printRangeButton"), Qt::LeftButton);
    // The roll's own labels, not the sheet's sizes on a roll.
    const LabelPaper roll = defaultLabelPaper(LabelPaper::Kind::Roll);
    EXPECT_EQ(printer.printedLabels,
              (QList<LabelPrintout>{
                  {QStringLiteral("Location Labels"), roll,
                   labelsOf({QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")})}}));
    // A roll has no grid, so its columns field is disabled.
    EXPECT_FALSE(child<QSpinBox>(labels, "columnsSpin").isEnabled());
}

TEST_F(LocationLabelsTest, PrintsEveryLocationInUseInListOrder) {
    // A second stock file adds b07, and a02 once more. With AB100's a02 and c11, the labels in use
    // are A02, B07 and C11, with a02 printed once.
    writeBytes(
        dataFile(QStringLiteral("ZZ9")),
        crlfLines(
            {stockline::build(QStringLiteral("ZZ9"), QStringLiteral("B1"), QStringLiteral("box"),
                              QStringLiteral("1"), QStringLiteral("b07")),
             stockline::build(QStringLiteral("ZZ9"), QStringLiteral("B1"), QStringLiteral("box"),
                              QStringLiteral("1"), QStringLiteral("a02"))}));
    LocationLabelsWindow& labels = openLocationLabels();
    // Each press asks whether the printer is ready. No prints nothing, and the next press asks
    // again.
    dialogs.expectQuestion(QStringLiteral("Is The Printer Ready ?"), QStringLiteral("Info"),
                           Dialogs::Answer::No);
    QTest::mouseClick(&child<QPushButton>(labels, "printInUseButton"), Qt::LeftButton);
    EXPECT_TRUE(printer.printedLabels.isEmpty());
    dialogs.expectQuestion(QStringLiteral("Is The Printer Ready ?"), QStringLiteral("Info"),
                           Dialogs::Answer::Yes);
    QTest::mouseClick(&child<QPushButton>(labels, "printInUseButton"), Qt::LeftButton);
    EXPECT_TRUE(dialogs.allPlayed());
    EXPECT_EQ(printer.printedLabels,
              (QList<LabelPrintout>{{QStringLiteral("Location Labels"), defaultPaper(),
                                     labelsOf({QStringLiteral("A02"), QStringLiteral("B07"),
                                               QStringLiteral("C11")})}}));
}

TEST_F(LocationLabelsTest, AMalformedRangeIsRefusedAndNothingPrints) {
    LocationLabelsWindow& labels = openLocationLabels();
    QLineEdit& range = child<QLineEdit>(labels, "rangeBox");
    // "A40-A01" ends before it begins, so it is refused.
    QTest::keyClicks(&range, QStringLiteral("A40-A01"));
    dialogs.expectMessage(QStringLiteral("The Range Ends Before It Begins"),
                          QStringLiteral("Info"));
    // Return in the range box runs the same check as the print button. The refused text is left in
    // place.
    QTest::keyClick(&range, Qt::Key_Return);
    EXPECT_TRUE(dialogs.allPlayed());
    EXPECT_TRUE(printer.printedLabels.isEmpty());
    EXPECT_EQ(range.text(), QStringLiteral("A40-A01"));
}

TEST_F(LocationLabelsTest, SavingThePaperKeepsTheTickAsItWas) {
    // Saving the paper rewrites the whole file, so the tick set before it must survive: 2 columns
    // stored and printOnAdd still true.
    printOnAdd().setChecked(true);
    LocationLabelsWindow& labels = openLocationLabels();
    child<QSpinBox>(labels, "columnsSpin").setValue(2);
    QTest::mouseClick(&child<QPushButton>(labels, "savePaperButton"), Qt::LeftButton);
    const LabelSettings stored = readLabelSettings(home.install()).value();
    EXPECT_EQ(stored.paper.columns, 2);
    EXPECT_TRUE(stored.printOnAdd);
}

// The label paper as the window shows it: the kind, and the label's width and height, with the
// grid of a sheet.
QString shownPaper(const LocationLabelsWindow& labels) {
    // The sheet shows as "Sheet 70 37 3 8". A roll shows as three parts, such as "Roll 62 29",
    // because its grid fields are disabled and are left out.
    QStringList shown{child<QRadioButton>(labels, "sheetRadio").isChecked()
                          ? QStringLiteral("Sheet")
                          : QStringLiteral("Roll"),
                      QString::number(child<QDoubleSpinBox>(labels, "widthSpin").value()),
                      QString::number(child<QDoubleSpinBox>(labels, "heightSpin").value())};
    if (child<QSpinBox>(labels, "columnsSpin").isEnabled())
        shown << QString::number(child<QSpinBox>(labels, "columnsSpin").value())
              << QString::number(child<QSpinBox>(labels, "rowsSpin").value());
    return shown.join(u' ');
}

// The first entry is the default printer, followed by the names the system reports.
const QStringList kPrinters{QStringLiteral("Default Printer"), QStringLiteral("office-laser"),
                            QStringLiteral("zebra-zd420")};

QStringList itemsOf(const QComboBox& combo) {
    QStringList items;
    for (int index = 0; index < combo.count(); ++index)
        items.append(combo.itemText(index));
    return items;
}

// The paper of A4 labels, where the locale's paper is A4.
class LabelPaperTest : public LocationLabelsTest {
protected:
    void SetUp() override {
        // The locale is set before the base SetUp builds the window, so its default paper is A4.
        // before_ was default-constructed with the fixture, so it holds the earlier default
        // locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        LocationLabelsTest::SetUp();
    }
    void TearDown() override { QLocale::setDefault(before_); }

    QByteArray storedBytes() const { return fileBytes(home.install().labelSettings()); }

    void printPalletLabel() {
        select(1);
        chooseFromMenu(Qt::Key_F10, Qt::ShiftModifier, QStringLiteral("Print Pallet Label"));
    }

    // Three columns of 70 mm fill the 210 mm width, and eight rows of 37 mm (296 mm) fit in the
    // 297 mm height.
    static inline const QByteArray kA4Sheet =
        "Kind=Sheet\r\nLabelWidth=70\r\nLabelHeight=37\r\nColumns=3\r\nRows=8\r\nPageWidth=210\r\n"
        "PageHeight=297\r\nPrintOnAdd=No\r\nPrinter=\r\nNextLabel=1\r\n";

private:
    QLocale before_;
};

// A sheet chosen after a roll was saved once kept the roll's page, could not be read back, and
// from then on refused every label and every save until the file was deleted by hand.
TEST_F(LabelPaperTest, ASheetChosenAfterARollHasItsOwnSizesAndSavesAsShown) {
    // A pointer, because reopen replaces the window, and the old one must not be used.
    LocationLabelsWindow* labels = &openLocationLabels();
    QTest::mouseClick(&child<QRadioButton>(*labels, "rollRadio"), Qt::LeftButton);
    EXPECT_EQ(shownPaper(*labels), QStringLiteral("Roll 62 29"));
    child<QDoubleSpinBox>(*labels, "widthSpin").setValue(30);
    click(*labels, "savePaperButton");
    // A roll is stored as a one-by-one grid whose page is the label itself: the 30 by 29 label
    // gives a 30 by 29 page.
    EXPECT_EQ(
        storedBytes(),
        "Kind=Roll\r\nLabelWidth=30\r\nLabelHeight=29\r\nColumns=1\r\nRows=1\r\nPageWidth=30\r\n"
        "PageHeight=29\r\nPrintOnAdd=No\r\nPrinter=\r\nNextLabel=1\r\n");

    labels = &reopen(*labels);
    EXPECT_EQ(shownPaper(*labels), QStringLiteral("Roll 30 29"));
    QTest::mouseClick(&child<QRadioButton>(*labels, "sheetRadio"), Qt::LeftButton);
    // Switching to sheet restores A4 sizes rather than keeping the saved roll's 30 by 29 page.
    EXPECT_EQ(shownPaper(*labels), QStringLiteral("Sheet 70 37 3 8"));
    click(*labels, "savePaperButton");
    EXPECT_EQ(storedBytes(), kA4Sheet);

    labels = &reopen(*labels);
    EXPECT_EQ(shownPaper(*labels), QStringLiteral("Sheet 70 37 3 8"));
    printPalletLabel();
    ASSERT_EQ(printer.printedLabels.size(), 1);
    EXPECT_EQ(printer.printedLabels[0].paper, defaultLabelPaper(LabelPaper::Kind::Sheet));
    // The reread sheet must print with no message shown.
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(LabelPaperTest, ASheetWhoseLabelsDoNotFitItsPageIsNotSaved) {
    LocationLabelsWindow& labels = openLocationLabels();
    // Four columns of 70 mm need 280 mm, more than the 210 mm page, so the save is refused and no
    // file is written.
    child<QSpinBox>(labels, "columnsSpin").setValue(4);
    dialogs.expectMessage(
        QStringLiteral("4 x 8 labels of 70 x 37 mm do not fit on a page of 210 x 297 mm"),
        QStringLiteral("Info"));
    click(labels, "savePaperButton");
    EXPECT_TRUE(dialogs.allPlayed());
    EXPECT_FALSE(QFile::exists(home.install().labelSettings()));
}

// A file that cannot be read is told once, when the window opens; the window shows the defaults,
// and saving them replaces the file, after which labels print again.
TEST_F(LabelPaperTest, ASettingsFileThatCannotBeReadIsToldOnceAndReplacedBySaving) {
    // A 30 by 29 mm page cannot hold 3 x 8 labels of 70 x 37 mm. This file also lacks the Printer
    // and NextLabel keys.
    writeBytes(home.install().labelSettings(),
               "Kind=Sheet\r\nLabelWidth=70\r\nLabelHeight=37\r\nColumns=3\r\nRows=8\r\n"
               "PageWidth=30\r\nPageHeight=29\r\nPrintOnAdd=No\r\n");
    // The message is queued before the window opens, because the unreadable file is reported while
    // opening.
    dialogs.expectMessage(
        QStringLiteral("Cannot read \"%1\": 3 x 8 labels of 70 x 37 mm do not fit on a page of "
                       "30 x 29 mm")
            .arg(home.install().labelSettings()),
        QStringLiteral("ORB Info"));
    LocationLabelsWindow& labels = openLocationLabels();
    EXPECT_TRUE(dialogs.allPlayed());
    EXPECT_EQ(shownPaper(labels), QStringLiteral("Sheet 70 37 3 8"));
    click(labels, "savePaperButton");
    EXPECT_EQ(storedBytes(), kA4Sheet);
    // Only that one message appears. After the save rewrites the file, printing shows nothing
    // more.
    EXPECT_EQ(dialogs.shown().size(), 1);

    printPalletLabel();
    EXPECT_EQ(printer.printedLabels.size(), 1);
    EXPECT_EQ(dialogs.shown().size(), 1);
}

// Labels on a sheet use it up: each pallet label goes on the next free label, the first of a
// fresh sheet after the last. Where the next one goes the user may say, and the window shows.
TEST_F(LabelPaperTest, APalletLabelGoesOnTheNextFreeLabelOfTheSheet) {
    LocationLabelsWindow& labels = openLocationLabels();
    QSpinBox& startAt = child<QSpinBox>(labels, "startAtSpin");
    EXPECT_EQ(startAt.value(), 1);
    // Selecting the text and typing replaces the value. Each change is stored at once as
    // NextLabel.
    startAt.selectAll();
    QTest::keyClicks(&startAt, QStringLiteral("23"));
    EXPECT_TRUE(storedBytes().endsWith("\r\nNextLabel=23\r\n"));

    // The main window is made active again so its menu keys reach the stock-line list.
    QApplication::setActiveWindow(&window);
    for (int n = 0; n < 3; ++n)
        printPalletLabel();
    QList<int> places;
    for (const LabelPrintout& printout : printer.printedLabels)
        places.append(printout.startAt);
    // A 3 x 8 sheet holds 24 labels: after 23 and 24 comes label 1 of a fresh sheet, leaving 2 as
    // the next.
    EXPECT_EQ(places, (QList<int>{23, 24, 1}));
    EXPECT_TRUE(storedBytes().endsWith("\r\nNextLabel=2\r\n"));

    // Location labels go on from there too.
    QApplication::setActiveWindow(&labels);
    // The open window's field follows the stored next label, which pallet labels moved on.
    EXPECT_EQ(startAt.value(), 2);
    QTest::keyClicks(&child<QLineEdit>(labels, "rangeBox"), QStringLiteral("r1-r3"));
    click(labels, "printRangeButton");
    ASSERT_EQ(printer.printedLabels.size(), 4);
    // Three location labels starting at 2 use 2, 3 and 4, so the next is 5.
    EXPECT_EQ(printer.printedLabels[3].startAt, 2);
    EXPECT_EQ(startAt.value(), 5);
    EXPECT_TRUE(storedBytes().endsWith("\r\nNextLabel=5\r\n"));
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

// The printer is chosen among the system's, and kept: pallet and location labels go to it. One
// the system no longer has is still shown as kept.
TEST_F(LabelPaperTest, TheChosenPrinterIsKeptAndTakesEveryLabel) {
    // The system printers the window offers after its default entry.
    printer.names = {QStringLiteral("office-laser"), QStringLiteral("zebra-zd420")};
    LocationLabelsWindow* labels = &openLocationLabels();
    QComboBox* printers = &child<QComboBox>(*labels, "printerCombo");
    EXPECT_EQ(itemsOf(*printers), kPrinters);
    EXPECT_EQ(printers->currentText(), QStringLiteral("Default Printer"));
    // Index 2 is "zebra-zd420", after the default entry and "office-laser".
    printers->setCurrentIndex(2);
    click(*labels, "savePaperButton");
    EXPECT_TRUE(storedBytes().contains("\r\nPrinter=zebra-zd420\r\n"));

    // A single location, so the range prints one label.
    QTest::keyClicks(&child<QLineEdit>(*labels, "rangeBox"), QStringLiteral("r1"));
    click(*labels, "printRangeButton");
    printPalletLabel();
    ASSERT_EQ(printer.printedLabels.size(), 2);
    EXPECT_EQ(printer.printedLabels[0].printer, QStringLiteral("zebra-zd420"));
    EXPECT_EQ(printer.printedLabels[1].printer, QStringLiteral("zebra-zd420"));

    // The system no longer lists "zebra-zd420", yet the reopened list still holds it, kept as the
    // current choice.
    printer.names = {QStringLiteral("office-laser")};
    labels = &reopen(*labels);
    printers = &child<QComboBox>(*labels, "printerCombo");
    EXPECT_EQ(itemsOf(*printers), kPrinters);
    EXPECT_EQ(printers->currentText(), QStringLiteral("zebra-zd420"));
}

}  // namespace
