#pragma once

#include <QProxyStyle>

// The platform's own style, except that a menu bar's overflow button has no
// icon. Qt makes that button with every menu bar, hidden until the menus no
// longer fit, which in the editor's fixed window they always do; building its
// icon loads every image-format plugin installed, before the first frame.
class WindowStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override;
};

// Makes WindowStyle the application's style, once: before the first menu bar,
// which takes its overflow icon when it is made.
void installWindowStyle();
