#pragma once

#include <windows.h>

#include <string>

#include "outcome.h"

// Why Windows refused a file call, in the editor's words: the error of the
// failing call, never a class's internal text.
Outcome windowsFailure(DWORD error);

inline const char* const kNameNotAllowed = "This name is not allowed on Windows.";

// Refuses a path whose last name Windows does not take as a file's: a device
// name (con, aux.png, lpt1), a character Windows refuses (a colon would name
// a stream of another file), a trailing dot or space (Windows would drop
// them), a path into the device namespace (\\.\), or more than Windows'
// 255 characters.
Outcome checkWindowsName(const std::wstring& path);
