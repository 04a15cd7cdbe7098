#include "message_box.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QGridLayout>
#include <QStyle>

namespace {
// Qt sizes a message box to its text and widens it for its title by a guess
// that leaves too little room where a window manager draws the title in bold
// between an icon and three buttons; the title is then cut. An empty row as
// wide as such a title bar keeps the box at least that wide.
void makeRoomForTitle(QMessageBox& box) {
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    const int button = box.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int titleBarWidth = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + 5 * button;
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    const QMargins margins = grid->contentsMargins();
    grid->addItem(new QSpacerItem(titleBarWidth - margins.left() - margins.right(), 0), grid->rowCount(), 0, 1,
                  grid->columnCount());
}
}  // namespace

QMessageBox::StandardButton runMessageBox(QWidget* parent, QMessageBox::Icon icon, const std::string& title,
                                          const std::string& text, QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, QString::fromStdString(title), QString::fromStdString(text), buttons, parent);
    box.setTextFormat(Qt::PlainText);  // file names are shown as they are
    // The default button has the focus and takes Return on every platform;
    // without one, Qt focuses whichever button the platform's order puts first.
    box.setDefaultButton(defaultButton);
    makeRoomForTitle(box);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void tellFolderIsMissing(QWidget* parent, const QString& dialogTitle, const QString& folder) {
    const QString text = QString("The folder %1 does not exist or cannot be reached.").arg(QDir::toNativeSeparators(folder));
    runMessageBox(parent, QMessageBox::Warning, dialogTitle.toStdString(), text.toStdString(), QMessageBox::Ok,
                  QMessageBox::Ok);
}
