// Counts what kills at random times leave beside a file being saved over
// and over: the editor saves in a child, which is killed after a random
// wait of up to 20 ms; whatever then lies in the folder besides the file is
// a stray copy, counted and removed. Prints, per writer, how many of the
// kills left one. Usage: stray_copy_count [kills] (300 by default).

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "editor.h"
#include "editor_checks.h"
#include "fake_editor_ui.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    const int kills = argc > 1 ? std::atoi(argv[1]) : 300;
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> wait(0, 20000);
    for (const Writer& writer : kWriters) {
        const TempDir dir;
        const fs::path path = dir / ("picture" + writer.extension);
        FakeEditorUi ui;
        Editor editor{ui};
        editor.pressOnSheet(MouseButton::Left, 37, 4);
        ui.saveReply = {path.string(), 0};
        int strays = 0;
        for (int kill = 0; kill < kills; ++kill) {
            const pid_t child = fork();
            if (child < 0) return 1;
            if (child == 0) {
                for (;;) {
                    ui.answers = {true};
                    editor.menuChoice(MenuItem::Save);
                }
            }
            usleep(static_cast<useconds_t>(wait(random)));
            ::kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            bool left = false;
            for (const auto& entry : fs::directory_iterator(dir.path()))
                if (entry.path() != path) {
                    left = true;
                    fs::remove(entry.path());
                }
            strays += left ? 1 : 0;
        }
        std::printf("%s: %d of %d kills left a stray copy\n", writer.name, strays, kills);
    }
    return 0;
}
