#pragma once

#include <string>

#include "outcome.h"
#include "picture_store.h"

// Writes the sheet with the credit tag under it as a PNG file, composed in the
// export slot; nothing else in the store changes. Needs the PNG writer registered.
Outcome exportPng(PictureStore& pictures, const std::string& path);
