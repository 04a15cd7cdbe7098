#pragma once

#include <string>

#include "outcome.h"
#include "save_target.h"

// Writes the bytes over the existing file itself, which keeps its inode,
// owner, links and mode, and the set-id bits and capabilities a write clears
// where the saver may set them again. Nothing changes before the first
// write, and every failure up to it gives its reason alone.
Outcome writeInPlace(const SaveTarget::Found& target, const std::string& bytes);
