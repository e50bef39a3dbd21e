#pragma once

#include "core/ports/services.h"

#include <QObject>
#include <QString>

#include <optional>

class QCheckBox;
class SortedListBox;
struct LabelSettings;

// Pallet labels: printed for the selected stock line on request, and for each line just added
// while "Print Label On Add" is ticked. The tick is this workstation's own and kept in its
// settings. Printing a label changes no stock, so view-only workstations may print too.
class PalletLabels final : public QObject {
    Q_OBJECT

public:
    struct Controls {
        SortedListBox* stockLineList;
        QCheckBox* printLabelOnAddCheck;
    };

    PalletLabels(const Controls& controls, Services services, QObject* parent);

    void printSelected();
    // Prints the label of `line` when the tick asks for it.
    void printAdded(const QString& line);

private:
    void print(const QString& line);
    void rememberPrintOnAdd(bool on);
    std::optional<LabelSettings> settings();

    Controls controls_;
    Services services_;
};
