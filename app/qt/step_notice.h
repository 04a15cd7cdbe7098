#pragma once

#include <QtGlobal>

// Qt 6.4's AT-SPI bridge (Linux and the other Unix desktops) sends the changed
// object in place of a new description, which Orca 43 cannot speak, so a
// palette step would be silent. Later bridges send the description itself
// (Qt 6.8's does, and Orca 48 speaks it), and Windows and macOS have no AT-SPI
// bridge: there the notice is not built, or the step would be heard twice.
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0) && defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#define QPM_STEP_NOTICE

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

// Says a short text to assistive technology, taking no room on the screen: to
// it the notice is a status bar whose child, a notification, is shown with
// the text and hidden again. Orca presents a notification as it appears, and
// one in a status bar without its role name.
//
// A screen reader reads the text some time after the notification appeared.
// Each text therefore gets a notification of its own that never changes, so
// a text read late is still the one announced; and texts said in quick
// succession are said once they stop coming, the last one alone, so that
// each is heard at most once and the last always.
class StepNotice : public QWidget {
    Q_OBJECT
public:
    // How long the notice waits for a later text before it says the last one.
    static constexpr int kSettleMilliseconds = 150;

    explicit StepNotice(QWidget* parent);
    // The text the notification says, a client's name for it.
    static QString textOf(const QWidget* notification);
    void say(const QString& text);

private:
    void announce();

    QTimer settle_;
    QString pending_;
    QPointer<QWidget> notification_;  // the one shown last
};
#endif
