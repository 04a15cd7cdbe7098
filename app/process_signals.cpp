#include "process_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>

#ifdef __linux__
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>
#endif

void ignoreFileSizeSignal() {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // Windows has no such signal and no such limit: a write past what the
    // disk holds fails there as any other write does.
}

#ifdef __linux__

namespace {

// The event loop's status for a held signal, as a shell gives it.
constexpr int kSignalled = 128;

sigset_t endingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaddset(&set, signal);
    return set;
}

}  // namespace

void holdEndingSignals() {
    const sigset_t set = endingSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

bool takeEndingSignal() {
    const sigset_t set = endingSignals();
    const timespec now{0, 0};
    return sigtimedwait(&set, nullptr, &now) > 0;
}

void quitOnEndingSignals() {
    const sigset_t set = endingSignals();
    const int fd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd < 0) return;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [fd] {
        signalfd_siginfo info{};
        if (read(fd, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) return;
        QCoreApplication::exit(kSignalled + static_cast<int>(info.ssi_signo));
    });
}

void endAsSignalled(int loopStatus) {
    if (loopStatus <= kSignalled) return;
    const int taken = loopStatus - kSignalled;
    std::signal(taken, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, taken);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(taken);
}

#else

// Elsewhere the signals keep their usual effect.
void holdEndingSignals() {}
bool takeEndingSignal() { return false; }
void quitOnEndingSignals() {}
void endAsSignalled(int) {}

#endif
