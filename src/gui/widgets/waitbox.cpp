#include "gui/widgets/waitbox.h"
#include "gui/widgets/centre.h"

#include <QApplication>
#include <QLabel>

WaitBox::WaitBox(const QString& text)
    : box_(std::make_unique<QLabel>(text, nullptr, Qt::Tool | Qt::FramelessWindowHint)) {
    box_->setObjectName(QStringLiteral("waitBox"));
    box_->setAlignment(Qt::AlignCenter);
    box_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    box_->setMargin(16);
    box_->adjustSize();
    centreOnScreen(*box_);
    box_->show();
    // Painted now: the work that follows does not return to the event loop.
    QApplication::processEvents();
}

WaitBox::~WaitBox() = default;
