/*
 * Runs the editor binary as a child process with its output and error streams on pipes, reads both
 * to the end, then reaps it and checks its exit status and text.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    // Stops at end of file, which comes once no process holds the write end, and also on a read
    // error.
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

// The editor started where no window can open: the X11 platform without a display.
TEST(NoDisplayTest, SaysSoInOneLineAndExitsWithoutACrash) {
    int out[2], err[2];
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(err), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);

    std::string binary = QPM_EDITOR_BINARY;
    char* argv[] = {binary.data(), nullptr};
    // Replaces the inherited environment, so a DISPLAY set for the test run does not reach the
    // child.
    std::vector<std::string> environment = {"QT_QPA_PLATFORM=xcb", "HOME=/nonexistent"};
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, binary.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds these write ends, readAll would never see end of file.
    close(out[1]);
    close(err[1]);
    const std::string standardOutput = readAll(out[0]);
    const std::string standardError = readAll(err[0]);
    close(out[0]);
    close(err[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_EQ(standardOutput, "");
    EXPECT_EQ(std::count(standardError.begin(), standardError.end(), '\n'), 1) << standardError;
    // Stops here on empty text, since back() needs a character.
    ASSERT_FALSE(standardError.empty());
    // With the count above, this rules out "a\nb", which has one newline but an unfinished second
    // line.
    EXPECT_EQ(standardError.back(), '\n');
    EXPECT_NE(standardError.find("no display"), std::string::npos) << standardError;
}

}  // namespace
