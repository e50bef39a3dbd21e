/*
 * Keeps the mode and the stock record agreeing: whichever is set last, the record is told whether
 * this workstation is view-only.
 */
#include "gui/state/workstationstate.h"

#include "core/folder/datafolder.h"

WorkstationState::WorkstationState() = default;

WorkstationState::~WorkstationState() = default;

void WorkstationState::setMode(Mode mode) {
    mode_ = mode;
    // Before a record is set, only the mode is kept; setRecord passes it on later.
    if (record_)
        record_->setViewOnly(mode == Mode::ViewOnly);
    Q_EMIT modeChanged(mode);
}

QString WorkstationState::dataFolderPath() const {
    return record_ ? record_->dataFolderPath() : QString();
}

DataFolder* WorkstationState::dataFolder() {
    // Null as well before any record is set.
    return dynamic_cast<DataFolder*>(record_.get());
}

void WorkstationState::setDataFolderPath(const QString& path) {
    setRecord(std::make_unique<DataFolder>(path));
}

void WorkstationState::setRecord(std::unique_ptr<StockRecord> record) {
    record_ = std::move(record);
    record_->setViewOnly(mode_ == Mode::ViewOnly);
}
