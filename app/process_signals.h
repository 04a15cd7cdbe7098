#pragma once

// Keeps the editor alive when a file outgrows the size limit the user runs it
// under: the write then fails with "File too large" and the save says so,
// instead of the signal ending the program and losing the pattern.
void ignoreFileSizeSignal();
