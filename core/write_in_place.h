#pragma once

#include <string>

#include "outcome.h"
#include "save_target.h"

// Writes the bytes over the existing file itself, which keeps its inode,
// owner, links and mode. Nothing changes before the first write, and every
// failure up to it gives its reason alone.
Outcome writeInPlace(const SaveTarget& target, const std::string& bytes);
