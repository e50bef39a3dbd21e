#pragma once

#include "gui/state/workstationstate.h"

#include <QWidget>

#include <memory>

namespace Ui {
class MainWindow;
}

// The one main window: it builds its controls, shows the workstation's mode and owns the state
// the commands share. The commands live with their subsystems; the wiring hands each one the
// controls it works on, taken from controls().
class MainWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // For the wiring alone, which hands each command just the controls it uses.
    Ui::MainWindow& controls() { return *ui_; }

    WorkstationState& state() { return state_; }

    void setProductPicture(const QPixmap& picture);

    // Shows the window with the focus in the stock code box, where the work begins.
    void showForWork();

    // Ends the run: the window closes and the program's event loop is told to stop.
    void endProgram();

Q_SIGNALS:
    // The program stops once it is back in its event loop.
    void programEnded();

private:
    void showMode(WorkstationState::Mode mode);
    void applyColours();
    void applyFonts();
    void alignHeadingsToColumns();

    std::unique_ptr<Ui::MainWindow> ui_;
    WorkstationState state_;
};
