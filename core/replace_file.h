#pragma once

#include <string>

#include "outcome.h"
#include "save_target.h"

// What a replacement came to: done or failed, or refused by the system in a
// way that the old file itself may still be written.
struct Replacement {
    Outcome outcome;
    const char* inPlaceBecause = nullptr;  // set when the old file is to be written itself
};

// Writes a new file and gives it the target's name, which must still hold
// the old file (or nothing) just before.
Replacement replaceFile(const SaveTarget::Found& target, const std::string& bytes);
