#pragma once

#include <string>

#include "outcome.h"
#include "save_target.h"

enum class Route { Replaced, InPlace };

// Writes a new file and gives it the target's name, which must still hold
// the old file (or nothing) just before. Sets route to InPlace when the
// system refuses a new file here but the old one may be written itself.
Outcome replaceFile(const SaveTarget& target, const std::string& bytes, Route& route);
