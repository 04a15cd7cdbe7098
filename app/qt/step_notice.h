#pragma once

#include <QtGlobal>

// Qt 6.4's AT-SPI bridge (Linux and the other Unix desktops) sends the changed
// object in place of a new description, which Orca 43 cannot speak, so a
// palette step would be silent. Later bridges send the description itself
// (Qt 6.8's does, and Orca 48 speaks it), and Windows and macOS have no AT-SPI
// bridge: there the notice is not built, or the step would be heard twice.
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0) && defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#define QPM_STEP_NOTICE

#include <QString>
#include <QWidget>

// Says a short text to assistive technology, taking no room on the screen: to
// it the notice is a status bar whose one child, a notification, is shown with
// the text and hidden again. Orca presents a notification as it appears, and
// one in a status bar without its role name.
class StepNotice : public QWidget {
    Q_OBJECT
public:
    explicit StepNotice(QWidget* parent);
    // What a client reads of the notification.
    const QString& text() const { return text_; }
    void say(const QString& text);

private:
    QWidget* notification_;
    QString text_;
};
#endif
