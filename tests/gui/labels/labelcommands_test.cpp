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
#include <QLineEdit>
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
        writeBytes(dataFile(QStringLiteral("AB100")),
                   crlfLines({stockline::build(QStringLiteral("AB100"), QStringLiteral("B4711"),
                                               QStringLiteral("blue widgets"), QStringLiteral("12"),
                                               QStringLiteral("a02")),
                              stockline::build(QStringLiteral("AB100"), QStringLiteral("B4712"),
                                               QStringLiteral("blue widgets"), QStringLiteral("7"),
                                               QStringLiteral("c11"))}));
        window.show();
        QApplication::setActiveWindow(&window);
        type("stockCodeBox", QStringLiteral("AB100"));
    }

    void select(int row) {
        SortedListBox& lines = list("stockLineList");
        lines.setCurrentIndex(lines.model()->index(row, 0));
    }

    void chooseFromMenu(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& entry) {
        chooseFromContextMenu("stockLineList", entry, key, modifiers);
    }

    QCheckBox& printOnAdd() { return child<QCheckBox>(window, "printLabelOnAddCheck"); }

    void addSame(const char* location) {
        box("locationBox").setText(QString::fromLatin1(location));
        dialogs.expectMessage(QStringLiteral("Stock File Updated"), QStringLiteral("Info"));
        press("addSameButton");
    }
};

TEST_F(LabelCommands, ShiftF10OnTheSelectedLinePrintsItsPalletLabel) {
    select(1);
    chooseFromMenu(Qt::Key_F10, Qt::ShiftModifier, QStringLiteral("Print Pallet Label"));
    EXPECT_EQ(printer.printedLabels,
              (QList<LabelPrintout>{{QStringLiteral("Pallet Label"), defaultPaper(),
                                     {Label{{stockCode("AB100"), text("BLUE WIDGETS"), batch("B4712"),
                                             text("7"), atLocation("C11"), text("12/12/2026")}}}}}));
    EXPECT_TRUE(printer.printed.isEmpty());
}

TEST_F(LabelCommands, AViewOnlyWorkstationPrintsByTheMenuKeyToo) {
    window.state().setMode(WorkstationState::Mode::ViewOnly);
    select(0);
    chooseFromMenu(Qt::Key_Menu, Qt::NoModifier, QStringLiteral("Print Pallet Label"));
    ASSERT_EQ(printer.printedLabels.size(), 1);
    EXPECT_EQ(printer.printedLabels[0].labels[0].items[2], batch("B4711"));
}

TEST_F(LabelCommands, WithoutASelectedLineNothingPrintsAndTheUserIsTold) {
    dialogs.expectMessage(QStringLiteral("You Have Not Selected A Stock Line To Print"), QStringLiteral("Info"));
    chooseFromMenu(Qt::Key_F10, Qt::ShiftModifier, QStringLiteral("Print Pallet Label"));
    EXPECT_TRUE(dialogs.allPlayed());
    EXPECT_TRUE(printer.printedLabels.isEmpty());
}

TEST_F(LabelCommands, AddingPrintsNoLabelWhileTheTickIsOff) {
    EXPECT_FALSE(printOnAdd().isChecked());
    box("batchBox").setText(QStringLiteral("B9"));
    box("descriptionBox").setText(QStringLiteral("blue widgets"));
    box("quantityBox").setText(QStringLiteral("5"));
    addSame("d01");
    EXPECT_TRUE(printer.printedLabels.isEmpty());
}

TEST_F(LabelCommands, WithTheTickEachAdditionPrintsTheLabelOfTheLineAdded) {
    QTest::mouseClick(&printOnAdd(), Qt::LeftButton, {}, QPoint(4, printOnAdd().height() / 2));
    ASSERT_TRUE(printOnAdd().isChecked());
    box("batchBox").setText(QStringLiteral("B9"));
    box("descriptionBox").setText(QStringLiteral("blue widgets"));
    box("quantityBox").setText(QStringLiteral("5"));
    addSame("d01");
    addSame("d02");
    const auto label = [](const char* location) {
        return LabelPrintout{QStringLiteral("Pallet Label"), defaultPaper(),
                             {Label{{stockCode("AB100"), text("BLUE WIDGETS"), batch("B9"), text("5"),
                                     atLocation(location), text("12/12/2026")}}}};
    };
    EXPECT_EQ(printer.printedLabels, (QList<LabelPrintout>{label("D01"), label("D02")}));

    box("locationBox").setText(QStringLiteral("d03"));
    dialogs.expectMessage(QStringLiteral("Stock File Updated"), QStringLiteral("Info"));
    press("addButton");
    EXPECT_EQ(printer.printedLabels.size(), 3);
    EXPECT_EQ(printer.printedLabels.back(), label("D03"));
}

TEST_F(LabelCommands, TheTickIsRememberedByTheWorkstation) {
    printOnAdd().setChecked(true);
    EXPECT_TRUE(readLabelSettings(home.install()).value().printOnAdd);
    MainWindow next;
    wireCommands(next, Services{dialogs, printer, clock, desktop, home.install()});
    EXPECT_TRUE(child<QCheckBox>(next, "printLabelOnAddCheck").isChecked());
}

class LocationLabelsTest : public LabelCommands {
protected:
    LocationLabelsWindow& openLocationLabels() {
        chooseFromMenu(Qt::Key_Menu, Qt::NoModifier, QStringLiteral("Location Labels..."));
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<LocationLabelsWindow*>(widget); found && found->isVisible())
                return *found;
        std::abort();
    }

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
    QTest::keyClicks(&child<QLineEdit>(labels, "rangeBox"), QStringLiteral("r1-r3"));
    QTest::mouseClick(&child<QPushButton>(labels, "printRangeButton"), Qt::LeftButton);
    LabelPaper roll = defaultPaper();
    roll.kind = LabelPaper::Kind::Roll;
    EXPECT_EQ(printer.printedLabels,
              (QList<LabelPrintout>{{QStringLiteral("Location Labels"), roll,
                                     labelsOf({QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")})}}));
    EXPECT_FALSE(child<QSpinBox>(labels, "columnsSpin").isEnabled());
}

TEST_F(LocationLabelsTest, PrintsEveryLocationInUseInListOrder) {
    writeBytes(dataFile(QStringLiteral("ZZ9")),
               crlfLines({stockline::build(QStringLiteral("ZZ9"), QStringLiteral("B1"), QStringLiteral("box"),
                                           QStringLiteral("1"), QStringLiteral("b07")),
                          stockline::build(QStringLiteral("ZZ9"), QStringLiteral("B1"), QStringLiteral("box"),
                                           QStringLiteral("1"), QStringLiteral("a02"))}));
    LocationLabelsWindow& labels = openLocationLabels();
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
                                     labelsOf({QStringLiteral("A02"), QStringLiteral("B07"), QStringLiteral("C11")})}}));
}

TEST_F(LocationLabelsTest, AMalformedRangeIsRefusedAndNothingPrints) {
    LocationLabelsWindow& labels = openLocationLabels();
    QLineEdit& range = child<QLineEdit>(labels, "rangeBox");
    QTest::keyClicks(&range, QStringLiteral("A40-A01"));
    dialogs.expectMessage(QStringLiteral("The Range Ends Before It Begins"), QStringLiteral("Info"));
    QTest::keyClick(&range, Qt::Key_Return);
    EXPECT_TRUE(dialogs.allPlayed());
    EXPECT_TRUE(printer.printedLabels.isEmpty());
    EXPECT_EQ(range.text(), QStringLiteral("A40-A01"));
}

TEST_F(LocationLabelsTest, SavingThePaperKeepsTheTickAsItWas) {
    printOnAdd().setChecked(true);
    LocationLabelsWindow& labels = openLocationLabels();
    child<QSpinBox>(labels, "columnsSpin").setValue(2);
    QTest::mouseClick(&child<QPushButton>(labels, "savePaperButton"), Qt::LeftButton);
    const LabelSettings stored = readLabelSettings(home.install()).value();
    EXPECT_EQ(stored.paper.columns, 2);
    EXPECT_TRUE(stored.printOnAdd);
}

}  // namespace
