#include "message_box.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QWindow>

namespace {
// The frame the platform draws around the window a box opens over, and so
// around the box: the box's own is known only once it is shown. Where that
// window has no frame yet (or the platform draws none that Qt knows of), a
// title bar as tall as the style's and no borders.
QMargins frameAround(const QMessageBox& box) {
    const QWidget* over = box.parentWidget() ? box.parentWidget()->window() : nullptr;
    const QWindow* window = over ? over->windowHandle() : nullptr;
    const QMargins frame = window ? window->frameMargins() : QMargins();
    if (frame.top() > frame.bottom()) return frame;
    return QMargins(0, box.style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0);
}

// Qt sizes a message box to its text and widens it for its title by a guess
// that leaves too little room where the title bar shows the title in a
// larger font or centred; the title is then cut. A title bar holds the
// title, in bold, centred between an icon on one side and up to three
// buttons on the other, each about as wide as the bar is tall: the frame's
// top less the border that runs along its bottom too. Centred, the title
// needs the room of those three buttons on both sides. An empty row that
// wide, less the side borders, keeps the box at least that wide.
void makeRoomForTitle(QMessageBox& box) {
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    const QMargins frame = frameAround(box);
    const int button = frame.top() - frame.bottom();
    const int titleBarWidth = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + 6 * button;
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    const QMargins margins = grid->contentsMargins();
    grid->addItem(new QSpacerItem(titleBarWidth - frame.left() - frame.right() - margins.left() - margins.right(), 0),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// Qt wraps a message box's plain text at spaces only, so a long file name
// without one makes the box wider than the screen. A word wider than a third
// of the screen gets a zero-width space between its characters (whole
// graphemes, so that no accent is parted from its letter): a break
// opportunity that shows nothing.
QString breakableLongWords(const QString& text, const QFont& font, const QScreen* screen) {
    if (!screen) return text;
    const QFontMetrics metrics(font);
    const int widest = screen->availableGeometry().width() / 3;
    QString broken;
    qsizetype wordStart = 0;
    for (qsizetype at = 0; at <= text.size(); ++at) {
        if (at < text.size() && !text.at(at).isSpace()) continue;
        const QString word = text.mid(wordStart, at - wordStart);
        if (metrics.horizontalAdvance(word) <= widest) {
            broken += word;
        } else {
            QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
            qsizetype from = 0;
            for (qsizetype to = graphemes.toNextBoundary(); to > 0; to = graphemes.toNextBoundary()) {
                if (from > 0) broken += QChar(0x200B);
                broken += word.mid(from, to - from);
                from = to;
            }
        }
        if (at < text.size()) broken += text.at(at);
        wordStart = at + 1;
    }
    return broken;
}

// Ctrl+C on a message box copies it as Windows copies its own: title, text
// and buttons between rules. The text is the one given, without the break
// opportunities above. (Qt copies a box only on Windows, and as shown.)
class CopyGivenText : public QObject {
public:
    CopyGivenText(QMessageBox& box, const QString& given) : QObject(&box), box_(box), given_(given) {
        box.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &box_ || event->type() != QEvent::KeyPress ||
            !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy))
            return false;
        QApplication::clipboard()->setText(copied());
        return true;
    }

private:
    QString copied() const {
        const QString rule = "---------------------------\n";
        QList<QAbstractButton*> buttons = box_.buttons();
        std::sort(buttons.begin(), buttons.end(),
                  [](const QAbstractButton* a, const QAbstractButton* b) { return a->x() < b->x(); });
        QString names;
        // As the buttons show their names: a lone & marks the mnemonic, && is an &.
        static const QRegularExpression mnemonic("&(.)");
        for (const QAbstractButton* button : buttons) names += QString(button->text()).replace(mnemonic, "\\1") + "   ";
        return rule + box_.windowTitle() + '\n' + rule + given_ + '\n' + rule + names + '\n' + rule;
    }

    QMessageBox& box_;
    const QString given_;
};
}  // namespace

QMessageBox::StandardButton runMessageBox(QWidget* parent, QMessageBox::Icon icon, const std::string& title,
                                          const std::string& text, QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, QString::fromStdString(title), QString::fromStdString(text), buttons, parent);
    box.setTextFormat(Qt::PlainText);  // file names are shown as they are
    box.setText(breakableLongWords(box.text(), box.font(), parent ? parent->screen() : box.screen()));
    new CopyGivenText(box, QString::fromStdString(text));
    // The default button has the focus and takes Return on every platform;
    // without one, Qt focuses whichever button the platform's order puts first.
    box.setDefaultButton(defaultButton);
    makeRoomForTitle(box);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void tellFolderIsMissing(QWidget* parent, const QString& dialogTitle, const QString& folder) {
    const QString text =
        QString("The folder %1 does not exist or cannot be reached.").arg(QDir::toNativeSeparators(folder));
    runMessageBox(parent, QMessageBox::Warning, dialogTitle.toStdString(), text.toStdString(), QMessageBox::Ok,
                  QMessageBox::Ok);
}
