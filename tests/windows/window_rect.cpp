// The smoke test's ruler: prints the outer rectangle of the top-level window
// with the given title and the screen's size, as Windows reports them:
// "left top width height screen-width screen-height". Fails when no such
// window exists.
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const HWND window = FindWindowA(nullptr, argv[1]);
    RECT rect{};
    if (!window || !GetWindowRect(window, &rect)) return 1;
    std::printf("%ld %ld %ld %ld %d %d\n", rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    return 0;
}
