#pragma once

#include <QFile>
#include <QFileDevice>
#include <string>

#include "outcome.h"

// The file calls whose safe form differs per platform. On Unix-like systems
// they look at the opened file itself, never wait on a pipe or device, and
// carry a file's owner, group, mode and extended attributes; elsewhere they
// do what Qt's own calls do.

// Whether an existing file can be written in place, as the fallback for a
// file that a replacement would change. False where the platform has no such
// fallback: there a save always replaces the file.
bool canWriteInPlace();

// Refuses a name where something exists that is not a regular file or a link
// to one (a directory, pipe or device), and a loop of links.
Outcome checkSaveTarget(const std::string& path);

// Opens the regular file at path for reading without waiting on anything.
Outcome openForReading(QFile& file, const std::string& path);

// Gives the new file, open and not yet written, what the existing file at
// path is: its owner, group, mode and extended attributes. False when the new
// file cannot carry all of them, or when the existing file has other hard
// links, which a replacement would leave holding the old bytes.
bool carryOver(QFileDevice& newFile, const std::string& path);

// Opens the existing regular file at path to write its bytes in place, emptied.
Outcome openInPlace(QFile& file, const std::string& path);

// Flushes what was written to the file to the disk.
Outcome syncToDisk(QFileDevice& file);
