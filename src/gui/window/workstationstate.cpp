/*
 * Holds the workstation mode together with the data folder. The folder's view-only flag is kept in
 * step with the mode, whichever of the two is set first.
 */
#include "gui/window/workstationstate.h"

#include "core/folder/datafolder.h"

WorkstationState::WorkstationState() = default;

WorkstationState::~WorkstationState() = default;

void WorkstationState::setMode(Mode mode) {
    mode_ = mode;
    if (dataFolder_)
        dataFolder_->setViewOnly(mode == Mode::ViewOnly);
    Q_EMIT modeChanged(mode);
}

QString WorkstationState::dataFolderPath() const {
    // Gives an empty string until a data folder has been set.
    return dataFolder_ ? dataFolder_->path() : QString();
}

StockRecord& WorkstationState::record() {
    return *dataFolder_;
}

void WorkstationState::setDataFolderPath(const QString& path) {
    dataFolder_ = std::make_unique<DataFolder>(path);
    dataFolder_->setViewOnly(mode_ == Mode::ViewOnly);
}
