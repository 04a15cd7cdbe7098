#pragma once

// Keeps the editor alive when a file outgrows the size limit the user runs it
// under: the write then fails with "File too large" and the save says so,
// instead of the signal ending the program and losing the pattern.
void ignoreFileSizeSignal();

// Holds the signals that ask the program to end (SIGTERM, SIGINT, SIGHUP,
// SIGQUIT) in the calling thread and in every thread it starts afterwards,
// so that none of them ends a save half-way: first thing in main, before Qt
// starts its threads. Nothing where they cannot be taken on the event loop.
void holdEndingSignals();

// Whether one of the held signals is waiting; takes it.
bool takeEndingSignal();

// Once the application exists: a held signal ends its event loop, which it
// reaches only after a save in progress is done.
void quitOnEndingSignals();

// After the event loop, with the status it ended with: a program that a held
// signal ended ends by that signal now, as it would have without the hold.
void endAsSignalled(int loopStatus);
