#include "gui/labels/palletlabels.h"

#include "core/ports/dialogs.h"
#include "core/printouts/palletlabel.h"
#include "core/printouts/workstationlabels.h"
#include "core/settings/labelsettings.h"
#include "gui/widgets/sortedlistbox.h"

#include <QCheckBox>

#include <utility>

PalletLabels::PalletLabels(const Controls& controls, Services services, QObject* parent)
    : QObject(parent), controls_(controls), services_(std::move(services)) {
    // Settings that cannot be read leave the tick off, so adding stock goes on as it always
    // did; the reason is told when a label is printed and the settings are read again.
    const FileResult<LabelSettings> stored = readLabelSettings(services_.install);
    controls_.printLabelOnAddCheck->setChecked(stored.ok() && stored.value().printOnAdd);
    connect(controls_.printLabelOnAddCheck, &QCheckBox::toggled, this,
            &PalletLabels::rememberPrintOnAdd);
}

void PalletLabels::printSelected() {
    const QString selected = controls_.stockLineList->selectedLine();
    if (selected.isEmpty()) {
        services_.dialogs.inform(QStringLiteral("You Have Not Selected A Stock Line To Print"),
                                 messagetitle::info());
        return;
    }
    print(selected);
}

void PalletLabels::printAdded(const QString& line) {
    if (controls_.printLabelOnAddCheck->isChecked())
        print(line);
}

void PalletLabels::print(const QString& line) {
    if (const std::optional<LabelSettings> stored = settings())
        workstationlabels::print(
            services_, palletlabel::printout(line, services_.clock, stored->paper), *stored);
}

// Read afresh each time: the location labels window may have changed the paper meanwhile.
std::optional<LabelSettings> PalletLabels::settings() {
    FileResult<LabelSettings> stored = readLabelSettings(services_.install);
    if (!stored.ok()) {
        services_.dialogs.inform(stored.error().message(), messagetitle::orbInfo());
        return std::nullopt;
    }
    return std::move(stored).value();
}

void PalletLabels::rememberPrintOnAdd(bool on) {
    std::optional<LabelSettings> stored = settings();
    if (!stored)
        return;
    stored->printOnAdd = on;
    if (const FileStatus failed = writeLabelSettings(services_.install, *stored))
        services_.dialogs.inform(failed->message(), messagetitle::orbInfo());
}
