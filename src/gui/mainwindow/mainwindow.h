#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class DataFolder;

namespace Ui {
class MainWindow;
}

// The one main window: it builds its controls and owns the state the commands share. The
// commands themselves live with their subsystems and reach the controls through controls().
class MainWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    enum class Mode { ViewOnly = 0, Full = 1 };

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    Ui::MainWindow& controls() { return *ui_; }

    Mode workstationMode() const { return mode_; }
    // Also shows the mode in the mode display.
    void setWorkstationMode(Mode mode);

    // The shared data folder, ending in '/'; set once at start-up.
    QString dataFolderPath() const;
    void setDataFolderPath(const QString& path);
    // The data folder's files, through the one place that knows how to touch them.
    DataFolder& dataFolder() { return *dataFolder_; }

    const QString& keptBatch() const { return keptBatch_; }
    void setKeptBatch(const QString& batch) { keptBatch_ = batch; }

    bool searchPickActive() const { return searchPickActive_; }
    void setSearchPickActive(bool active) { searchPickActive_ = active; }

    void setProductPicture(const QPixmap& picture);

    // Ends the run: the window closes and the program's event loop is told to stop.
    void endProgram();

Q_SIGNALS:
    // The program stops once it is back in its event loop.
    void programEnded();

private:
    void applyColours();
    void applyFonts();
    void alignHeadingsToColumns();

    std::unique_ptr<Ui::MainWindow> ui_;
    Mode mode_ = Mode::Full;
    std::unique_ptr<DataFolder> dataFolder_;
    QString keptBatch_;
    bool searchPickActive_ = false;
};
