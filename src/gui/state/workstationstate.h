#pragma once

#include <QObject>
#include <QString>

#include <memory>

class DataFolder;
class StockRecord;

// What the main window's commands share for the run: this workstation's mode, the stock record,
// the batch kept by "Keep Same Batch Number", and whether the stock line list holds search
// results that a click loads into the stock code box. The main window shows the mode; the
// commands read and change the rest.
class WorkstationState final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WorkstationState)

public:
    enum class Mode { ViewOnly = 0, Full = 1 };

    WorkstationState();
    ~WorkstationState() override;

    Mode mode() const { return mode_; }
    void setMode(Mode mode);

    // The stock record every command works on, whichever store holds it; set once at start-up,
    // as the shared data folder or a record on a database server.
    StockRecord& record() { return *record_; }
    void setDataFolderPath(const QString& path);
    void setRecord(std::unique_ptr<StockRecord> record);
    // The shared data folder, ending in '/', and its files, through the one place that knows how
    // to touch them; empty and null where a database holds the record.
    QString dataFolderPath() const;
    DataFolder* dataFolder();

    const QString& keptBatch() const { return keptBatch_; }
    void setKeptBatch(const QString& batch) { keptBatch_ = batch; }

    bool searchPickActive() const { return searchPickActive_; }
    void setSearchPickActive(bool active) { searchPickActive_ = active; }

Q_SIGNALS:
    void modeChanged(WorkstationState::Mode mode);

private:
    Mode mode_ = Mode::Full;
    std::unique_ptr<StockRecord> record_;
    QString keptBatch_;
    bool searchPickActive_ = false;
};
