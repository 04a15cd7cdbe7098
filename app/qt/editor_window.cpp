#include "editor_window.h"

#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "artwork.h"
#include "control_accessibility.h"
#include "file_dialogs.h"
#include "fitted_font.h"
#include "fitted_label.h"
#include "message_box.h"
#include "outer_frame.h"
#include "palette_number_view.h"
#include "picture_view.h"
#include "png_decoder.h"
#include "window_placement.h"
#include "window_style.h"

namespace {
constexpr int kWindowWidth = 350;
constexpr int kWindowHeight = 400;  // the menu bar included

struct ControlPlace {
    ControlId id;
    QRect rect;  // client coordinates; picture controls take their picture's size
    // Null where the name follows the document (EditorWindow::accessibleText).
    const char* accessibleName;
};

// In id order, which is also the order of creation.
const ControlPlace kControlPlaces[] = {
    {ControlId::OriginMarker, QRect(0, 0, 1, 1), "Origin marker"},
    {ControlId::SheetView, QRect(5, 28, 0, 0), "Sheet"},
    {ControlId::LeftSwatchView, QRect(5, 290, 0, 0), nullptr},
    {ControlId::RightSwatchView, QRect(60, 290, 0, 0), nullptr},
    {ControlId::PaletteLabel, QRect(5, 330, 75, 20), "Palette number:"},
    {ControlId::PaletteDownButton, QRect(85, 330, 20, 20), "Previous palette"},
    {ControlId::PaletteNumberView, QRect(105, 330, 20, 20), nullptr},
    {ControlId::PaletteUpButton, QRect(125, 330, 20, 20), "Next palette"},
};

// The picture controls and the image slot each shows.
const std::pair<ControlId, int> kPictureControls[] = {
    {ControlId::SheetView, kSheetCanvasSlot},
    {ControlId::LeftSwatchView, kLeftSwatchSlot},
    {ControlId::RightSwatchView, kRightSwatchSlot},
};

QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

QIcon programIcon() {
    QIcon icon;
    for (const int size : kWindowIconSizes) {
        const PngBytes png = iconPng(size);
        // A copy: the icon outlives the decoded picture, and the platform
        // converts it whenever a window or message box takes it.
        if (const auto picture = decodePngBytes(png.data, png.size))
            icon.addPixmap(QPixmap::fromImage(imageOf(*picture).copy()));
    }
    return icon;
}

// Plain text, left-aligned, with no margins: the control's box is all text.
QLabel* asPlainText(QLabel* label, const QString& text) {
    label->setText(text);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setMargin(0);
    label->setIndent(0);
    return label;
}

QLabel* createLabel(const QString& text, QWidget* parent) { return asPlainText(new QLabel(parent), text); }

// A colour as a screen reader spells it, red first.
QString colourText(Rgb rgb) {
    return QString("#%1").arg((rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF), 6, 16, QChar('0')).toUpper();
}

QPushButton* createButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAutoDefault(false);
    return button;
}

// The area a push button leaves for its text in the current style.
QSize buttonTextBox(const QPushButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).size();
}
}  // namespace

EditorWindow::EditorWindow() : editor_(*this) {
    installControlAccessibility();
    installWindowStyle();
    setWindowTitle(kTitle);
    // Title bar, window menu, minimise and close; no maximise, no sizing border.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    auto* client = new QWidget(this);
    setCentralWidget(client);
    createControls(client);
    buildMenu();
    setFixedSize(kWindowWidth, kWindowHeight);
    firstFrameShown_.setSingleShot(true);
    connect(&firstFrameShown_, &QTimer::timeout, this, &EditorWindow::afterFirstFrame);
}

void EditorWindow::createControls(QWidget* client) {
    for (const ControlPlace& place : kControlPlaces) {
        QWidget* widget = createControl(place.id, client);
        widget->move(place.rect.topLeft());
        if (!place.rect.size().isNull()) widget->setFixedSize(place.rect.size());
        if (place.accessibleName) widget->setAccessibleName(place.accessibleName);
        controls_[static_cast<int>(place.id)] = widget;
    }
    setTabOrder(control(ControlId::PaletteDownButton), control(ControlId::PaletteUpButton));
    // Makes the label the number's label for assistive technology too.
    static_cast<QLabel*>(control(ControlId::PaletteLabel))->setBuddy(paletteNumberView_);

    // Sized only now that the boxes are known: the default font, made smaller
    // where a text would not fit its box whole. The label fits its own text
    // when it is drawn. Of the numbers only the last is measured: the digits
    // of a user-interface font share one width, and each text measured costs
    // its glyphs' loading.
    paletteNumberView_->setFont(fittedFont(paletteNumberView_->font(), {QString::number(kLastPalette)},
                                           paletteNumberView_->contentsRect().size()));
    for (const ControlId id : {ControlId::PaletteDownButton, ControlId::PaletteUpButton}) {
        auto* button = static_cast<QPushButton*>(control(id));
        button->setFont(fittedFont(button->font(), {button->text()}, buttonTextBox(button)));
    }
}

QWidget* EditorWindow::createControl(ControlId id, QWidget* client) {
    const PictureStore& pictures = editor_.pictures();
    switch (id) {
        case ControlId::OriginMarker: {
            // Qt gives press positions relative to the control itself, so the
            // marker serves nothing but the ids and the order of creation.
            // Hidden, it has nothing to offer assistive technology either.
            QLabel* marker = createLabel(QString(), client);
            marker->hide();
            return marker;
        }
        case ControlId::SheetView: {
            auto* view = new PictureView(pictures, kSheetCanvasSlot, client);
            connect(view, &PictureView::pressed, this, [this](Qt::MouseButton button, QPoint point) {
                editor_.pressOnSheet(button == Qt::LeftButton ? MouseButton::Left : MouseButton::Right, point.x(),
                                     point.y());
            });
            return view;
        }
        case ControlId::LeftSwatchView:
            return new PictureView(pictures, kLeftSwatchSlot, client);
        case ControlId::RightSwatchView:
            return new PictureView(pictures, kRightSwatchSlot, client);
        case ControlId::PaletteLabel:
            return new FittedLabel("Palette number:", client);
        case ControlId::PaletteNumberView:
            paletteNumberView_ = new PaletteNumberView(client);
            asPlainText(paletteNumberView_, QString::number(editor_.document().pattern.paletteNumber));
            return paletteNumberView_;
        case ControlId::PaletteDownButton:
        case ControlId::PaletteUpButton: {
            auto* button = createButton(id == ControlId::PaletteDownButton ? "<" : ">", client);
            connect(button, &QPushButton::clicked, this, [this, id] { pressPaletteButton(id); });
            return button;
        }
    }
    return nullptr;
}

void EditorWindow::buildMenu() {
    // Queued: a choice opens its dialog or question only once the menu has
    // closed and given the window back, so that a screen reader hears the
    // menu's end before the question and nothing of the window in between.
    const auto addItem = [this](QMenu* menu, MenuItem item, const char* text) {
        connect(
            menu->addAction(text), &QAction::triggered, this, [this, item] { menuChoice(item); }, Qt::QueuedConnection);
    };
    QMenu* file = menuBar()->addMenu("File");
    addItem(file, MenuItem::New, "New");
    addItem(file, MenuItem::Save, "Save");
    addItem(file, MenuItem::Load, "Load");
    file->addSeparator();
    addItem(file, MenuItem::Close, "Close");
    QMenu* help = menuBar()->addMenu("Help");
    addItem(help, MenuItem::About, "About...");
}

void EditorWindow::menuChoice(MenuItem item) {
    editor_.menuChoice(item);
    if (editor_.quitRequested()) close();
}

void EditorWindow::centreOnScreen() {
    const QRect screen = this->screen()->geometry();
    const QRect outer = outerFrame(*this);
    const QPoint centred(screen.x() + centredStart(screen.width(), outer.width()),
                         screen.y() + centredStart(screen.height(), outer.height()));
    // move() places Qt's idea of the frame; it is moved by what the real one lacks.
    move(pos() + centred - outer.topLeft());
}

void EditorWindow::showCentred() {
    centreOnScreen();
    centreOnFirstExpose_ = true;
    show();
}

void EditorWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The platform window exists from the first show on; its first expose
    // paints the first frame.
    if (!exposedOnce_) windowHandle()->installEventFilter(this);
}

bool EditorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (!exposedOnce_ && watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        exposedOnce_ = true;
        windowHandle()->removeEventFilter(this);
        if (centreOnFirstExpose_) centreOnScreen();
        // Runs after the expose's handling, which paints and flushes the frame.
        firstFrameShown_.start(0);
    }
    return QMainWindow::eventFilter(watched, event);
}

void EditorWindow::afterFirstFrame() {
    // The title bar shows the icon a moment later; the first frame does not wait for its decoding.
    setWindowIcon(programIcon());
    // About a millisecond, long before anyone can reach for a palette button.
    editor_.decodePaletteStrips();
}

void EditorWindow::showPicture(int slot) {
    for (const auto& [id, shownSlot] : kPictureControls)
        if (shownSlot == slot) {
            static_cast<PictureView*>(control(id))->showNewPixels();
            if (id != ControlId::SheetView) {
                announce(id, QAccessible::NameChanged);
                announce(id, QAccessible::DescriptionChanged);
            }
        }
}

void EditorWindow::setPaletteNumberText(const std::string& text) {
    paletteNumberView_->showNumber(fromUtf8(text));
    for (const ControlId id : {ControlId::SheetView, ControlId::PaletteDownButton, ControlId::PaletteUpButton})
        announce(id, QAccessible::DescriptionChanged);
}

void EditorWindow::pressPaletteButton(ControlId id) {
#ifdef QPM_STEP_NOTICE
    const int before = editor_.document().pattern.paletteNumber;
    editor_.controlEvent(id);
    // A screen reader speaks a changed description of the control in focus,
    // which this bridge cannot carry (step_notice.h). No client, nothing to
    // say. Only a step made here needs saying: any other change of palette
    // (New, Load) comes with the window active again, which has the focused
    // button read whole.
    if (!QAccessible::isActive() || editor_.document().pattern.paletteNumber == before) return;
    if (QWidget* focus = focusWidget();
        focus == control(ControlId::PaletteDownButton) || focus == control(ControlId::PaletteUpButton)) {
        // Made on the first step a client hears, beside the client area,
        // which holds the eight controls alone.
        if (!stepNotice_) stepNotice_ = new StepNotice(this);
        stepNotice_->say(accessibleText(focus, QAccessible::Description));
    }
#else
    editor_.controlEvent(id);
#endif
}

void EditorWindow::announce(ControlId id, QAccessible::Event change) {
    // Costs next to nothing while no client listens: Qt drops the event
    // before anything asks for the text.
    QAccessibleEvent event(control(id), change);
    QAccessible::updateAccessibility(&event);
}

QString EditorWindow::accessibleText(const QWidget* widget, QAccessible::Text kind) const {
    const auto found = std::find(controls_.begin(), controls_.end(), widget);
    const bool name = kind == QAccessible::Name;
    if (found == controls_.end() || (!name && kind != QAccessible::Description)) return QString();
    const int palette = editor_.document().pattern.paletteNumber;
    switch (const auto id = static_cast<ControlId>(found - controls_.begin())) {
        case ControlId::PaletteNumberView:
            return name ? paletteNumberView_->text() : QString();
        case ControlId::LeftSwatchView:
        case ControlId::RightSwatchView:
            return swatchText(id, kind);
        case ControlId::SheetView:
            return name ? QString() : QString("%1 x %1 pattern in palette %2").arg(kGridSize).arg(palette);
        case ControlId::PaletteDownButton:
        case ControlId::PaletteUpButton:
            return name ? QString() : QString("Palette %1 of %2").arg(palette).arg(kLastPalette);
        case ControlId::OriginMarker:
        case ControlId::PaletteLabel:
            break;
    }
    return QString();
}

QString EditorWindow::swatchText(ControlId swatch, QAccessible::Text kind) const {
    const bool left = swatch == ControlId::LeftSwatchView;
    const BrushSlot& slot = left ? editor_.document().leftSlot : editor_.document().rightSlot;
    if (kind == QAccessible::Name)
        return QString("%1 button: colour %2").arg(left ? "Left" : "Right").arg(slot.colourNumber);
    // The colour the swatch shows, which may be sampled before the slot's rgb is.
    const Rgb shown = editor_.pictures().readPixel(left ? kLeftSwatchSlot : kRightSwatchSlot, 0, 0);
    return QString("Colour %1, %2").arg(slot.colourNumber).arg(colourText(shown));
}

// Every question asks before something is lost (a file replaced, the pattern
// reset, the program closed): a stray Return answers No.
bool EditorWindow::askYesNo(const std::string& title, const std::string& text) {
    return runMessageBox(this, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::No) == QMessageBox::Yes;
}

void EditorWindow::showMessage(const std::string& title, const std::string& text) {
    runMessageBox(this, QMessageBox::NoIcon, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void EditorWindow::showWarning(const std::string& title, const std::string& text) {
    runMessageBox(this, QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

std::string EditorWindow::qtVersion() const { return qVersion(); }

SaveChoice EditorWindow::saveDialog(const std::string& title, const std::string& initialName,
                                    const std::string& filterList, int filterIndex) {
    return runSaveDialog(this, title, initialName, filterList, filterIndex, dialogFolder_);
}

std::string EditorWindow::openDialog(const std::string& title, const std::string& initialName,
                                     const std::string& filterList, int filterIndex) {
    return runOpenDialog(this, title, initialName, filterList, filterIndex, dialogFolder_);
}
