#include "step_notice.h"

#ifdef QPM_STEP_NOTICE
StepNotice::StepNotice(QWidget* parent) : QWidget(parent), notification_(new QWidget(this)) {
    // No room on the screen: showing the notification draws nothing.
    setFixedSize(0, 0);
    notification_->setFixedSize(0, 0);
    notification_->hide();
    show();  // its parent may be on the screen already
}

void StepNotice::say(const QString& text) {
    text_ = text;
    // Qt tells assistive technology of each show and hide.
    notification_->show();
    notification_->hide();
}
#endif
