#include "core/printouts/workstationlabels.h"

#include "core/ports/dialogs.h"
#include "core/ports/services.h"
#include "core/printouts/sendtoprinter.h"
#include "core/settings/labelsettings.h"

namespace workstationlabels {

std::optional<int> print(const Services& services, LabelPrintout labels,
                         const LabelSettings& setup) {
    labels.printer = setup.printer;
    labels.startAt = setup.nextLabel;
    if (!sendLabelsToPrinter(services.printer, services.dialogs, labels))
        return std::nullopt;
    const int next = placeAfter(labels);
    keepNextLabel(services, labels.paper, next);
    return next;
}

// Labels printed on a paper only shown in the labels window, not saved, went on another paper
// than the one kept: its place stays.
void keepNextLabel(const Services& services, const LabelPaper& paper, int next) {
    FileResult<LabelSettings> stored = readLabelSettings(services.install);
    if (!stored.ok() || stored.value().paper != paper || stored.value().nextLabel == next)
        return;
    LabelSettings settings = std::move(stored).value();
    settings.nextLabel = next;
    if (const FileStatus failed = writeLabelSettings(services.install, settings))
        services.dialogs.inform(failed->message(), messagetitle::orbInfo());
}

}  // namespace workstationlabels
