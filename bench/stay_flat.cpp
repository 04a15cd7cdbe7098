// Whether the editor stays flat over a long session: 100,000 clicks on the
// sheet and 10,000 palette steps in the real window (Qt's offscreen platform
// unless another is set), and 1,000 rounds of saving the pattern, exporting
// it as PNG and loading it back through the editor's commands (with a
// stand-in for the file dialogs, whose answers it gives). Each loop runs a
// warm-up block, then 10 blocks; each block prints its figures, and the last
// block is judged against the first (flat_judge.h) on what other load on the
// machine cannot move: the CPU time of its fastest operations, the live heap,
// the open files, the memory mappings and the widgets. The median time per
// operation and the resident memory are printed, not judged: other jobs'
// disk writes and cores set them. Exits 1 if any judged figure grew.
//   stay_flat [scale]   (scale divides every count; 1 by default)
#include <dirent.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "editor_window.h"
#include "flat_judge.h"
#include "input_windows.h"

#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
#include <malloc.h>
#define QPM_HAS_MALLINFO2 1
#endif

namespace {

constexpr int kBlocks = 10;

// The bytes in live heap blocks: unlike resident memory, neither other jobs'
// memory nor the allocator keeping freed pages moves it. Exact once the
// allocator's per-thread cache is off (withExactHeap): blocks freed into it
// count as live, and how many it holds depends on how work interleaved.
double liveHeapBytes() {
#ifdef QPM_HAS_MALLINFO2
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
#else
    return NAN;
#endif
}

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Runs this program again with the per-thread cache off, unless it is off.
void withExactHeap(char** argv) {
#ifdef QPM_HAS_MALLINFO2
    const char* const setting = "glibc.malloc.tcache_count=0";
    const char* const tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables && std::strstr(tunables, setting)) return;
    const std::string value = tunables && *tunables ? std::string(tunables) + ":" + setting : setting;
    setenv("GLIBC_TUNABLES", value.c_str(), 1);
    execv("/proc/self/exe", argv);
    std::perror("stay_flat: running again with the allocator's cache off");
    std::exit(1);
#else
    (void)argv;
#endif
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

int mappings() {
    std::ifstream maps("/proc/self/maps");
    int count = 0;
    for (std::string line; std::getline(maps, line);) ++count;
    return count;
}

// The whole process's, so that work moved to another thread still counts.
double cpuMicros() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
}

double wallMicros() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
}

// The value a fraction `at` of the way up the sorted samples. A low one
// leaves out the operations that other load slowed: those the scheduler cut
// into or whose caches another job had emptied.
double percentile(std::vector<double> samples, double at) {
    const auto nth = samples.begin() + std::ptrdiff_t(at * double(samples.size() - 1));
    std::nth_element(samples.begin(), nth, samples.end());
    return *nth;
}

// Runs `count` operations after a warm-up block of as many as a block, which
// lets lazily made caches and the allocator settle; prints each block and
// returns whether the judged figures stayed flat.
bool runBlocks(const char* name, int count, const std::function<void(int)>& operation) {
    const int perBlock = count / kBlocks;
    std::vector<double> cpu(perBlock), wall(perBlock);
    // Made before block 0 ends, so that they add nothing to the heap later.
    std::vector<BlockFigures> judged;
    std::vector<double> medians;
    std::vector<long> resident;
    judged.reserve(kBlocks);
    medians.reserve(kBlocks);
    resident.reserve(kBlocks);
    std::printf("%s: %d operations in %d blocks after a warm-up block (0)\n", name, perBlock * kBlocks, kBlocks);
    std::printf("  %5s %17s %16s %11s %11s %10s %8s %7s\n", "block", "fast CPU us/op", "median us/op", "heap bytes",
                "resident KB", "open files", "mappings", "widgets");
    for (int block = 0; block <= kBlocks; ++block) {
        for (int i = 0; i < perBlock; ++i) {
            const double cpuStart = cpuMicros(), wallStart = wallMicros();
            operation(block * perBlock + i);
            wall[i] = wallMicros() - wallStart;
            cpu[i] = cpuMicros() - cpuStart;
        }
        // What the event loop would have deleted by now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const BlockFigures figures = {percentile(cpu, 0.1), liveHeapBytes(), double(openFiles()), double(mappings()),
                                      double(QApplication::allWidgets().size())};
        const double median = percentile(wall, 0.5);
        const long residentNow = residentKb();
        std::printf("  %5d %17.2f %16.2f %11.0f %11ld %10.0f %8.0f %7.0f\n", block, figures[0], median, figures[1],
                    residentNow, figures[2], figures[3], figures[4]);
        if (block == 0) continue;
        judged.push_back(figures);
        medians.push_back(median);
        resident.push_back(residentNow);
    }
    const BlockFigures& first = judged.front();
    const BlockFigures& last = judged.back();
    const std::vector<Figure> grown = growths(judged);
    std::string summary;
    for (int f = 0; f < kFigureCount; ++f) summary += (f ? ", " : "") + describe(Figure(f), first, last);
    std::printf("  last block against the first: %s: %s\n", summary.c_str(), grown.empty() ? "flat" : "GROWS");
    std::printf("  not judged: median time %.2fx, resident %+ld KB\n", medians.back() / medians.front(),
                resident.back() - resident.front());
    for (const Figure figure : grown) std::printf("  GROWS: %s\n", describe(figure, first, last).c_str());
    return grown.empty();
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
    withExactHeap(argv);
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
