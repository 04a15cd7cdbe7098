// Whether the editor stays flat over a long session: the time per operation,
// the resident memory and the open files, block by block, over 100,000
// clicks on the sheet and 10,000 palette steps in the real window (Qt's
// offscreen platform unless another is set), and 1,000 rounds of saving the
// pattern, exporting it as PNG and loading it back through the editor's
// commands (with a stand-in for the file dialogs, whose answers it gives).
// Prints one line per block and a summary; exits 1 if the last block took
// more than kTimeBound times the first block's time per operation, if
// resident memory grew past kMemoryBound times the first block's (which
// leaves room for a page or two of Qt's caches settling), or if open files
// grew. CI
// runs it at scale 1, about 15 s; the time bound leaves room for other load
// on the machine, while a cost that grows with the session passes it soon.
//   stay_flat [scale]   (scale divides every count; 1 by default)
#include <dirent.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "editor_window.h"
#include "input_windows.h"

namespace {

constexpr int kBlocks = 10;
constexpr double kTimeBound = 1.5;
constexpr double kMemoryBound = 1.01;

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int openFiles() {
    int count = 0;
    if (DIR* fds = opendir("/proc/self/fd")) {
        while (const dirent* entry = readdir(fds))
            if (entry->d_name[0] != '.') ++count;
        closedir(fds);
    }
    return count - 1;  // the directory being listed
}

struct Block {
    double microsPerOp;
    long residentKb;
    int openFiles;
};

// Runs `count` operations in kBlocks blocks; prints each block and returns
// whether the time per operation, the memory and the open files stayed
// within their bounds of where the first block left them.
bool runBlocks(const char* name, int count, const std::function<void(int)>& operation) {
    const int perBlock = count / kBlocks;
    Block first{};
    Block last{};
    std::printf("%s: %d operations in %d blocks\n", name, perBlock * kBlocks, kBlocks);
    std::printf("  %5s %14s %12s %10s\n", "block", "us/operation", "resident KB", "open files");
    for (int block = 0; block < kBlocks; ++block) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < perBlock; ++i) operation(block * perBlock + i);
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        last = {took.count() / perBlock, residentKb(), openFiles()};
        if (block == 0) first = last;
        std::printf("  %5d %14.2f %12ld %10d\n", block + 1, last.microsPerOp, last.residentKb, last.openFiles);
    }
    const double timeRatio = last.microsPerOp / first.microsPerOp;
    const double memoryRatio = double(last.residentKb) / double(first.residentKb);
    const bool flat = timeRatio <= kTimeBound && memoryRatio <= kMemoryBound && last.openFiles == first.openFiles;
    std::printf(
        "  last block against the first: time %.2fx (bound %.2fx), resident %.3fx, %+ld KB (bound %.2fx), open files "
        "%+d: %s\n",
        timeRatio, kTimeBound, memoryRatio, last.residentKb - first.residentKb, kMemoryBound,
        last.openFiles - first.openFiles, flat ? "flat" : "GROWS");
    return flat;
}

// The file dialogs' and questions' answers for the save and load rounds.
class AnsweringUi final : public EditorUi {
public:
    std::string savePath;
    std::string openPath;

    void showPicture(int) override {}
    void setPaletteNumberText(const std::string&) override {}
    bool askYesNo(const std::string&, const std::string&) override { return true; }  // overwrite
    void showMessage(const std::string&, const std::string&) override {}
    void showWarning(const std::string& title, const std::string& text) override {
        std::fprintf(stderr, "stay_flat: %s: %s\n", title.c_str(), text.c_str());
        std::exit(1);
    }
    SaveChoice saveDialog(const std::string&, const std::string&, const std::string&, int) override {
        return SaveChoice{savePath, 0};
    }
    std::string openDialog(const std::string&, const std::string&, const std::string&, int) override {
        return openPath;
    }
    std::string qtVersion() const override { return qVersion(); }
};

}  // namespace

int main(int argc, char** argv) {
    const int scale = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    std::printf("load average: %s\n",
                [] {
                    std::ifstream file("/proc/loadavg");
                    std::string one, five, fifteen;
                    file >> one >> five >> fifteen;
                    return one + " " + five + " " + fifteen;
                }()
                    .c_str());

    EditorWindow window;
    showAndSettle(window);
    QWidget* sheet = window.control(ControlId::SheetView);
    QWidget* up = window.control(ControlId::PaletteUpButton);
    QWidget* down = window.control(ControlId::PaletteDownButton);
    bool flat = runBlocks("clicks on the sheet", 100000 / scale, [&](int index) {
        QTest::mouseClick(sheet, index % 2 ? Qt::RightButton : Qt::LeftButton, {}, cellCentre(index));
        QCoreApplication::processEvents();
    });
    flat &= runBlocks("palette steps", 10000 / scale, [&](int index) {
        QTest::mouseClick(stepsUp(index) ? up : down, Qt::LeftButton);
        QCoreApplication::processEvents();
    });

    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    AnsweringUi ui;
    Editor editor(ui);
    const std::string pattern = QDir(dir.path()).filePath("pattern.qmpattern").toStdString();
    const std::string picture = QDir(dir.path()).filePath("pattern.png").toStdString();
    ui.openPath = pattern;
    flat &= runBlocks("saves, exports and loads", 1000 / scale, [&](int index) {
        editor.pressOnSheet(MouseButton::Left, 34 + 8 * (index % kGridSize), 1 + 8 * (index / kGridSize % kGridSize));
        ui.savePath = pattern;
        editor.menuChoice(MenuItem::Save);
        ui.savePath = picture;
        editor.menuChoice(MenuItem::Save);
        editor.menuChoice(MenuItem::Load);
    });
    return flat ? 0 : 1;
}
