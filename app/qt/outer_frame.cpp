#include "outer_frame.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#ifdef Q_OS_WIN
#include <dwmapi.h>
#include <windows.h>
#endif

QRect outerFrame(const QWidget& window) {
#ifdef Q_OS_WIN
    // Qt's frame of a fixed-size window on Windows is its guess at the borders
    // and can miss the real ones by a few pixels (4 in height under Wine). The
    // system knows: DWM's bounds of the frame it draws, without the invisible
    // resize borders, else the window rectangle. Only on the Windows platform:
    // the offscreen one has no native window.
    const QWindow* handle = window.windowHandle();
    if (handle && handle->handle() && QGuiApplication::platformName() == QLatin1String("windows")) {
        const auto hwnd = reinterpret_cast<HWND>(handle->winId());
        RECT rect{};
        if (DwmGetWindowAttribute(hwnd, DWMWA_EXTENDED_FRAME_BOUNDS, &rect, sizeof rect) == S_OK ||
            GetWindowRect(hwnd, &rect)) {
            // Native pixels to Qt's device-independent ones.
            const qreal ratio = handle->devicePixelRatio();
            return QRect(qRound(rect.left / ratio), qRound(rect.top / ratio), qRound((rect.right - rect.left) / ratio),
                         qRound((rect.bottom - rect.top) / ratio));
        }
    }
#endif
    // Elsewhere the window manager reports the frame it draws, and Qt passes it on.
    return window.frameGeometry();
}
