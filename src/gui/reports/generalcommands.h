#pragma once

#include "core/ports/services.h"

#include <QObject>

class QLineEdit;
class QPushButton;
class WorkstationState;

// "Show Total Stock Lines", "Quick Help", "Web Site" and "Support": for every workstation.
class GeneralCommands final : public QObject {
    Q_OBJECT

public:
    struct Controls {
        QPushButton* showTotalStockLinesButton;
        QPushButton* quickHelpButton;
        QPushButton* webSiteButton;
        QPushButton* supportButton;
        // Only given the focus back.
        QLineEdit* stockCodeBox;
    };

    GeneralCommands(const Controls& controls, WorkstationState& state, Services services,
                    QObject* parent);

    void showTotalStockLines();
    void quickHelp();
    void openWebSite();
    void mailSupport();

private:
    Controls controls_;
    WorkstationState& state_;
    Services services_;
};
