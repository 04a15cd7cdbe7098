#pragma once

#include <string>

#include "outcome.h"
#include "picture_store.h"
#include "platform_files.h"

// Writes the sheet with the credit tag under it as a PNG file, composed in the
// export slot; nothing else in the store changes.
Outcome exportPng(PictureStore& pictures, const SaveTarget& target);
// The same, to the target found at path.
Outcome exportPng(PictureStore& pictures, const std::string& path);
