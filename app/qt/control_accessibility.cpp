#include "control_accessibility.h"

#include <QAccessibleApplication>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "editor_window.h"
#include "palette_number_view.h"
#include "picture_view.h"
#include "step_notice.h"

namespace {

// A control's texts come from its window, asked each time they are read;
// what the window has no text of its own for is the widget's.
class ControlAccessible : public QAccessibleWidget {
public:
    ControlAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text kind) const override {
        // The window is the control's from its creation: its parent, the
        // client area, is the window's central widget by then.
        if (const auto* window = qobject_cast<const EditorWindow*>(widget()->window()))
            if (QString text = window->accessibleText(widget(), kind); !text.isNull()) return text;
        return QAccessibleWidget::text(kind);
    }
};

// The pictures are images to be looked at, not windows or frames.
class PictureAccessible : public ControlAccessible {
public:
    explicit PictureAccessible(QWidget* view) : ControlAccessible(view, QAccessible::Graphic) {}
};

// Shows the palette number and nothing else: read-only, with no value to set
// and no action; its name is the number, which flat review reads.
class PaletteNumberAccessible : public ControlAccessible {
public:
    explicit PaletteNumberAccessible(QWidget* label) : ControlAccessible(label, QAccessible::StaticText) {}

    QAccessible::State state() const override {
        QAccessible::State state = ControlAccessible::state();
        state.readOnly = true;
        return state;
    }
};

// "<" and ">": pressed like any push button, described with the palette.
class PaletteButtonAccessible : public ControlAccessible {
public:
    explicit PaletteButtonAccessible(QPushButton* button) : ControlAccessible(button, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State state = ControlAccessible::state();
        state.pressed = button()->isDown();
        return state;
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + ControlAccessible::actionNames(); }
    void doAction(const QString& action) override {
        if (action == pressAction()) return button()->animateClick();
        ControlAccessible::doAction(action);
    }

private:
    QPushButton* button() const { return static_cast<QPushButton*>(widget()); }
};

#ifdef QPM_STEP_NOTICE
// The step notice: a status bar with no room on the screen, so nothing that
// flat review could reach.
class StatusBarAccessible : public QAccessibleWidget {
public:
    explicit StatusBarAccessible(QWidget* notice) : QAccessibleWidget(notice, QAccessible::StatusBar) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }
};

// A notification of the step notice, named by the text it says.
class NotificationAccessible : public QAccessibleWidget {
public:
    explicit NotificationAccessible(QWidget* notification)
        : QAccessibleWidget(notification, QAccessible::Notification) {}

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? StepNotice::textOf(widget()) : QAccessibleWidget::text(kind);
    }
};
#endif

// Qt names the application by its application name, which is also the
// window class the desktop matches the menu entry by; people hear the title.
class ProgramAccessible : public QAccessibleApplication {
public:
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? QString(EditorWindow::kTitle) : QAccessibleApplication::text(kind);
    }
};

// The push buttons in an editor window's client area are its palette buttons.
bool isPaletteButton(QWidget* widget) {
    const auto* window = qobject_cast<EditorWindow*>(widget->window());
    return window && qobject_cast<QPushButton*>(widget) && widget->parentWidget() == window->centralWidget();
}

// Qt asks with the object's most derived class first, so each control is
// answered under its own class name, before Qt's own interfaces are tried.
QAccessibleInterface* accessibleFor(const QString& className, QObject* object) {
    if (object == qApp && className == QApplication::staticMetaObject.className()) return new ProgramAccessible;
    if (!object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == PictureView::staticMetaObject.className()) return new PictureAccessible(widget);
    if (className == PaletteNumberView::staticMetaObject.className()) return new PaletteNumberAccessible(widget);
#ifdef QPM_STEP_NOTICE
    if (className == StepNotice::staticMetaObject.className()) return new StatusBarAccessible(widget);
    if (qobject_cast<const StepNotice*>(widget->parentWidget())) return new NotificationAccessible(widget);
#endif
    if (className == QPushButton::staticMetaObject.className() && isPaletteButton(widget))
        return new PaletteButtonAccessible(static_cast<QPushButton*>(widget));
    return nullptr;
}

}  // namespace

void installControlAccessibility() {
    static const bool installed = (QAccessible::installFactory(accessibleFor), true);
    Q_UNUSED(installed);
}
