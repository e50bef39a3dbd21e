#include "gui/state/workstationstate.h"

#include "core/folder/datafolder.h"

WorkstationState::WorkstationState() = default;

WorkstationState::~WorkstationState() = default;

void WorkstationState::setMode(Mode mode) {
    mode_ = mode;
    if (record_)
        record_->setViewOnly(mode == Mode::ViewOnly);
    Q_EMIT modeChanged(mode);
}

QString WorkstationState::dataFolderPath() const {
    return record_ ? record_->dataFolderPath() : QString();
}

void WorkstationState::setDataFolderPath(const QString& path) {
    auto folder = std::make_unique<DataFolder>(path);
    DataFolder* const kept = folder.get();
    setRecord(std::move(folder));
    dataFolder_ = kept;
}

void WorkstationState::setRecord(std::unique_ptr<StockRecord> record) {
    record_ = std::move(record);
    dataFolder_ = nullptr;
    record_->setViewOnly(mode_ == Mode::ViewOnly);
}
