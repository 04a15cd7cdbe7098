#pragma once

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <functional>
#include <utility>
#include <vector>

#include "picture_store.h"

// Answers the modal windows that open from now on, one answer each, in
// order. Polls, because a modal window opens inside the call under test. A
// modal window beyond the answers fails the test at once and is closed, so
// that the call under test returns.
class ModalAnswerer {
public:
    using Answer = std::function<void(QWidget* modal)>;

    explicit ModalAnswerer(std::vector<Answer> answers) : answers_(std::move(answers)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // An answered window is hidden at once, though it may not be gone yet.
            if (!modal || !modal->isVisible()) return;
            if (answered_ < answers_.size()) {
                answers_[answered_++](modal);
                return;
            }
            const QString text = modal->metaObject()->className() + QString(" \"") + modal->windowTitle() + "\"";
            QTest::qFail(qPrintable("unexpected modal window " + text), __FILE__, __LINE__);
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        timer_.start(10);
    }
    std::size_t answered() const { return answered_; }

private:
    std::vector<Answer> answers_;
    std::size_t answered_ = 0;
    QTimer timer_;
};

// The item of that text in the menu of that title, or null.
inline QAction* menuAction(const QMainWindow& window, const QString& menu, const QString& item) {
    for (QAction* title : window.menuBar()->actions())
        if (title->text() == menu)
            for (QAction* action : title->menu()->actions())
                if (action->text() == item) return action;
    return nullptr;
}

// Chooses the menu item as a click on it does. The window handles a choice
// once the menu is done with it, from the event loop, so the call is handed
// on before this returns: whatever the choice opens runs inside.
inline void chooseMenuItem(QAction* action) {
    action->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// Types name into a file dialog's name field, in directory when one is
// given, and accepts; closes anything else.
inline ModalAnswerer::Answer acceptInFileDialog(const QString& name, const QString& directory = QString()) {
    return [name, directory](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* nameEdit = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (!nameEdit) {
            modal->close();
            return;
        }
        if (!directory.isEmpty()) dialog->setDirectory(directory);
        nameEdit->setText(name);
        static_cast<QDialog*>(dialog)->accept();  // public there, the same virtual
    };
}

// The file's bytes; none where it cannot be read.
inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the screen shows of the widget, in device pixels.
// Every entry under the folder, hidden ones too, as paths relative to it,
// sorted: what a test compares before and after to see what was written.
inline QStringList entriesUnder(const QString& folder) {
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) entries << QDir(folder).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

inline QImage shownImage(const QWidget* widget) {
    const QWidget* window = widget->window();
    const QPoint at = widget->mapTo(window, QPoint(0, 0));
    return window->screen()->grabWindow(window->winId(), at.x(), at.y(), widget->width(), widget->height()).toImage();
}

inline QRgb toQRgb(Rgb rgb) { return qRgb(rgb & 0xFF, rgb >> 8 & 0xFF, rgb >> 16 & 0xFF); }

// Whether the image shows the picture in the slot at picture offset (2, 2),
// each picture pixel as a scale x scale block of its own colour.
inline bool showsPicture(const QImage& image, const PictureStore& pictures, int slot, int scale) {
    const Picture* picture = pictures.picture(slot);
    if (image.width() != (picture->width + 4) * scale || image.height() != (picture->height + 4) * scale) return false;
    for (int y = 0; y < picture->height; ++y)
        for (int x = 0; x < picture->width; ++x) {
            const QRgb expected = toQRgb(pictures.readPixel(slot, x, y));
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    if (image.pixel((2 + x) * scale + dx, (2 + y) * scale + dy) != expected) return false;
        }
    return true;
}

// A name typed into the Save dialog, the entry of the type list picked
// (0 pattern, 1 PNG, 2 all files) and the file that must be written: the
// same in Qt's own dialog and in GTK's chooser, whichever comes first.
struct TypedName {
    const char* name;
    int entry;
    const char* written;
    bool patternFile;
};
inline const char* const kTypeLabels[] = {"Quillmere Pattern", "Portable Network Graphic", "All files"};
inline const TypedName kTypedNames[] = {
    {"pat3", 1, "pat3.png", false},
    {"pic2.qmpattern", 0, "pic2.qmpattern", true},
    {"pic2.qmpattern", 1, "pic2.qmpattern", true},
    {"pic2.qmpattern", 2, "pic2.qmpattern", true},
    {"picture", 0, "picture.qmpattern", true},
    {"picture", 1, "picture.png", false},
    {"picture", 2, "picture", false},
    {"picture.png", 0, "picture.png", false},
    {"picture.png", 2, "picture.png", false},
#ifndef Q_OS_WIN
    // Qt's dialog reads quotes as a list of names; the name is one name.
    {"my \"best\" pattern.qmpattern", 1, "my \"best\" pattern.qmpattern", true},
    {"summer \"beach\" final", 1, "summer \"beach\" final.png", false},
#endif
};
