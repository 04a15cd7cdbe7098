#pragma once

#include <QFile>
#include <string>

#include "outcome.h"

// The file calls whose safe form differs per platform. On Unix-like systems
// they look at a name once, take what a file is from its open descriptor,
// never wait on a pipe or device, and carry a file's owner, group, mode and
// extended attributes; elsewhere they do what Qt's own calls do.

// Refuses a name where something exists that is not a regular file or a link
// to one (a directory, pipe or device), a loop of links, and a name that
// cannot be looked at, with the system's reason.
Outcome checkSaveTarget(const std::string& path);

// Opens the regular file at path for reading; the name is looked at first, so
// that a pipe or device is never opened.
Outcome openForReading(QFile& file, const std::string& path);

// Makes bytes the whole content of the file at path and keeps what the file
// is; see AtomicFile for the two ways this is done.
Outcome saveFile(const std::string& path, const std::string& bytes);
