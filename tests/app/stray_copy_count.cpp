// Counts what kills at random times leave beside a file being saved over
// and over: the editor saves in a child, which is killed after a random
// wait of up to 20 ms; whatever then lies in the folder besides the file is
// a stray copy. Prints, per writer, how many of the kills left one, and how
// many copies remain once one more save has run. With "term", the child
// holds the ending signals as the editor's main does and is sent SIGTERM,
// which it takes between saves, as the editor's event loop does.
// Usage: stray_copy_count [kills [folder [term]]] (300 kills in a new
// folder under the temporary folder by default).

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "editor.h"
#include "editor_checks.h"
#include "fake_editor_ui.h"
#include "process_signals.h"

namespace fs = std::filesystem;

namespace {

// The entries beside the file.
int straysBeside(const fs::path& path) {
    int strays = 0;
    for (const auto& entry : fs::directory_iterator(path.parent_path())) strays += entry.path() != path ? 1 : 0;
    return strays;
}

}  // namespace

int main(int argc, char** argv) {
    const int kills = argc > 1 ? std::atoi(argv[1]) : 300;
    const bool term = argc > 3 && std::strcmp(argv[3], "term") == 0;
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> wait(0, 20000);
    for (const Writer& writer : kWriters) {
        const TempDir temp;
        const fs::path folder =
            argc > 2 ? fs::path(argv[2]) / ("strays-" + std::string(writer.extension.substr(1))) : temp.path();
        fs::create_directories(folder);
        const fs::path path = folder / ("picture" + writer.extension);
        FakeEditorUi ui;
        Editor editor{ui};
        editor.pressOnSheet(MouseButton::Left, 37, 4);
        ui.saveReply = {path.string(), 0};
        int left = 0;
        int before = straysBeside(path);
        for (int kill = 0; kill < kills; ++kill) {
            const pid_t child = fork();
            if (child < 0) return 1;
            if (child == 0) {
                if (term) holdEndingSignals();
                for (;;) {
                    ui.answers = {true};
                    editor.menuChoice(MenuItem::Save);
                    if (takeEndingSignal()) _exit(0);
                }
            }
            usleep(static_cast<useconds_t>(wait(random)));
            ::kill(child, term ? SIGTERM : SIGKILL);
            waitpid(child, nullptr, 0);
            const int now = straysBeside(path);
            left += now > before ? 1 : 0;
            before = now;
        }
        ui.answers = {true};
        editor.menuChoice(MenuItem::Save);
        std::printf("%s: %d of %d %s left a stray copy; %d beside the file after one more save\n", writer.name, left,
                    kills, term ? "SIGTERMs" : "kills", straysBeside(path));
        fs::remove_all(folder);
    }
    return 0;
}
