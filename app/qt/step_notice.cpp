#include "step_notice.h"

#ifdef QPM_STEP_NOTICE
namespace {
constexpr const char* kTextProperty = "noticeText";
}

StepNotice::StepNotice(QWidget* parent) : QWidget(parent) {
    // No room on the screen: showing a notification draws nothing.
    setFixedSize(0, 0);
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMilliseconds);
    connect(&settle_, &QTimer::timeout, this, &StepNotice::announce);
    show();  // its parent may be on the screen already
}

QString StepNotice::textOf(const QWidget* notification) { return notification->property(kTextProperty).toString(); }

void StepNotice::say(const QString& text) {
    pending_ = text;
    settle_.start();
}

void StepNotice::announce() {
    // Another window took the keys meanwhile (a question, the menu): the
    // step is read with the button when the window has them again.
    if (!window()->isActiveWindow()) return;
    // The one before has been read by now, or a newer text stands for it.
    if (notification_) notification_->deleteLater();
    notification_ = new QWidget(this);
    notification_->setProperty(kTextProperty, pending_);
    notification_->setFixedSize(0, 0);
    // Qt tells assistive technology of each show and hide.
    notification_->show();
    notification_->hide();
}
#endif
