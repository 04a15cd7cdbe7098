/*
 * Passes the path and all gathered bytes to saveFile() in one call.
 */
#include "atomic_file.h"

#include "platform_files.h"

Outcome AtomicFile::commit() const { return saveFile(path_, bytes_); }
