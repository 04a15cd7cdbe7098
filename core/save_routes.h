#pragma once

#include <string>

#include "save_target.h"

// The two ways the Unix save writes the bytes; saveFile in files_unix.cpp
// chooses between them.

// The step of a route that failed, where that tells more than the error: the
// old file is to be written itself instead, it may be damaged, or it is saved
// but may not survive a power loss.
enum class Step {
    Other,          // the old file is as it was
    MakingNewFile,  // no new file could be made beside the old one
    CarryingOver,   // the new file could not take the old one's owner, group, mode or attributes
    Renaming,       // the new file could not take the name
    Overwriting,    // the old file itself, after its first byte changed
    SyncingFolder,  // the folder, after the rename: the file is saved
};

// How a route ended: error is 0 once the file holds the bytes, or the errno
// of the call that failed, at step.
struct Written {
    int error = 0;
    Step step = Step::Other;
};

// Writes a new file and gives it the target's name, which must still hold
// the old file (or nothing) just before, then syncs the folder.
Written replaceFile(const SaveTarget::Found& target, const std::string& bytes);

// Writes the bytes over the existing file itself, which keeps its inode,
// owner, links and mode, and the set-id bits and capabilities a write clears
// where the saver may set them again. Nothing changes before the first
// write, and every failure up to it is at Step::Other.
Written writeInPlace(const SaveTarget::Found& target, const std::string& bytes);
