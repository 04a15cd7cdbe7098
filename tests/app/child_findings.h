#pragma once

#include <functional>
#include <string>

// Runs work in a forked child, so that what it changes of the process (a
// file size limit, the user it runs as) ends with it, and gives the text the
// work returned, or why the child did not finish. Unix-like systems only.
std::string findingsOfChild(const std::function<std::string()>& work);
