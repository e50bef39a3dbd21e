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
    // Painted now: the work that follows does not return to the event loop. Keys typed or
    // scanned meanwhile stay queued for whatever has the focus once the work is done: handed out
    // here, they would reach the box that started the work.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

WaitBox::~WaitBox() = default;
