// A file size limit on the real program: it must not end the editor. The
// program's own executable is checked for the signal disposition; a driver
// with the same window and disposition saves through the real dialogs.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "test_files.h"

namespace {

// A child started from binary with arguments, Qt's offscreen platform, its
// file size limit at limitBytes and pipes to its standard input and output.
struct Child {
    pid_t pid = -1;
    int input = -1;
    int output = -1;
};

Child start(const std::vector<std::string>& arguments, rlim_t limitBytes, const std::string& configHome) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
        const rlimit limit{limitBytes, limitBytes};
        setrlimit(RLIMIT_FSIZE, &limit);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        std::vector<char*> argv;
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    return {pid, in[1], out[0]};
}

// What the child printed up to a line "." or the end of its output.
std::string reportOf(const Child& child) {
    std::string text;
    char c;
    while (text.find("\n.\n") == std::string::npos && read(child.output, &c, 1) == 1) text += c;
    return text;
}

// Leaves an ended child to be waited for.
bool stillRunning(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// How the child ended: "exit N" or "signal N".
std::string endOf(Child& child) {
    close(child.input);
    close(child.output);
    int status = 0;
    if (waitpid(child.pid, &status, 0) != child.pid) return "lost";
    return WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                             : "signal " + std::to_string(WTERMSIG(status));
}

// The signals the process ignores, from its status in /proc.
unsigned long long ignoredSignals(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigIgn:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
    return 0;
}

TEST(FileSizeLimitTest, TheProgramIgnoresTheSignalOfTheLimit) {
    if (!std::ifstream("/proc/self/status")) GTEST_SKIP() << "no /proc to read a process's signal dispositions from";
    const TempDir dir;
    Child editor = start({QPM_EDITOR_BINARY}, 100, dir.path("config"));
    ASSERT_GT(editor.pid, 0);
    const unsigned long long bit = 1ULL << (SIGXFSZ - 1);
    // The disposition is set at the start of main, shortly after the start.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(ignoredSignals(editor.pid) & bit) && stillRunning(editor.pid) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(ignoredSignals(editor.pid) & bit) << "SIGXFSZ still ends the program";
    EXPECT_TRUE(stillRunning(editor.pid));
    kill(editor.pid, SIGTERM);
    EXPECT_EQ(endOf(editor), "signal " + std::to_string(SIGTERM));
}

TEST(FileSizeLimitTest, ASaveOverTheLimitShowsTheReasonAndTheEditorLivesOn) {
    for (const std::string name : {"picture.qmpattern", "picture.png"}) {
        SCOPED_TRACE(name);
        const TempDir dir;
        std::filesystem::create_directory(dir / "work");
        Child driver = start({QPM_SAVE_DRIVER, dir.path("work"), name}, 100, dir.path("config"));
        ASSERT_GT(driver.pid, 0);
        EXPECT_EQ(reportOf(driver), "Saving failed\nCould not save " + name + "\nFile too large.\n.\n");
        EXPECT_TRUE(stillRunning(driver.pid)) << "the save ended the editor";
        EXPECT_EQ(endOf(driver), "exit 0");
        EXPECT_TRUE(std::filesystem::is_empty(dir / "work")) << "the failed save left a file";
    }
}

}  // namespace
