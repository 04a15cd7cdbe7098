#include "completion_keys.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>

namespace {
// Watches the completion list, a child of it, so that it goes with it.
class FieldKeys : public QObject {
public:
    FieldKeys(QFileDialog& dialog, QLineEdit& name, QAbstractItemView& list)
        : QObject(&list), dialog_(dialog), name_(name), list_(list) {
        list.installEventFilter(this);
    }

protected:
    // The key is taken where Qt first offers it, as a possible shortcut,
    // and as a key press where it gets that far without one.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &list_ || (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress))
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!(key->modifiers() & Qt::AltModifier)) return false;
        QWidget* field = fieldOfKey(QKeySequence(key->keyCombination()));
        if (!field) return false;
        const QString typed = name_.text();
        list_.hide();
        name_.setText(typed);
        field->setFocus(Qt::ShortcutFocusReason);
        // Offered as a shortcut, the key is left unclaimed: with the list
        // closed the label's own shortcut takes it, and no key press follows.
        // On Windows, where the list is a window of its own, that key press
        // would go to the list's focus proxy, the name field, and type the
        // letter there.
        event->setAccepted(event->type() == QEvent::KeyPress);
        return true;
    }

private:
    // The field whose label has that key, as the label would reach it.
    QWidget* fieldOfKey(const QKeySequence& pressed) const {
        for (QLabel* label : dialog_.findChildren<QLabel*>())
            if (label->buddy() && label->buddy()->isEnabled() && QKeySequence::mnemonic(label->text()) == pressed)
                return label->buddy();
        return nullptr;
    }

    QFileDialog& dialog_;
    QLineEdit& name_;
    QAbstractItemView& list_;
};
}  // namespace

void letFieldKeysCloseCompletion(QFileDialog& dialog) {
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    if (!name || !name->completer() || !name->completer()->popup()) return;
    new FieldKeys(dialog, *name, *name->completer()->popup());
}
