#include "process_signals.h"

#include <csignal>

void ignoreFileSizeSignal() {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // Windows has no such signal and no such limit: a write past what the
    // disk holds fails there as any other write does.
}
