// The installer test's reader: prints the texts of the top-level window with
// the given title and of every control in it, one a line (line breaks within
// a text as spaces), in UTF-8. Fails when no such window exists.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {
void printText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) return;
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int read = GetWindowTextW(window, text.data(), length + 1);
    for (wchar_t& c : text)
        if (c == L'\r' || c == L'\n') c = L' ';
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), read, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), read, utf8.data(), bytes, nullptr, nullptr);
    std::printf("%s\n", utf8.c_str());
}

BOOL CALLBACK printChild(HWND child, LPARAM) {
    printText(child);
    return TRUE;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const HWND window = FindWindowA(nullptr, argv[1]);
    if (!window) return 1;
    printText(window);
    EnumChildWindows(window, printChild, 0);
    return 0;
}
