#include "window_style.h"

#include <QApplication>
#include <QMenuBar>

QIcon WindowStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
    if (icon == SP_ToolBarHorizontalExtensionButton && qobject_cast<const QMenuBar*>(widget)) return QIcon();
    return QProxyStyle::standardIcon(icon, option, widget);
}

void installWindowStyle() {
    if (dynamic_cast<WindowStyle*>(QApplication::style())) return;
    // The application owns its style, as it would its default one.
    auto* style = new WindowStyle;
    style->setParent(qApp);
    QApplication::setStyle(style);
}
