/*
 * Passes a text from a forked child to its parent through a pipe; the child's exit status decides
 * whether that text or an error is returned.
 */
#include "child_findings.h"

#include <sys/wait.h>
#include <unistd.h>

std::string findingsOfChild(const std::function<std::string()>& work) {
    int channel[2];
    if (pipe(channel) != 0) return "no pipe";
    const pid_t child = fork();
    if (child < 0) return "no child";
    if (child == 0) {
        close(channel[0]);
        const std::string findings = work();
        _exit(write(channel[1], findings.data(), findings.size()) < 0 ? 2 : 0);
    }
    // Until the parent closes its own write end, read would never report the end of the text.
    close(channel[1]);
    std::string report;
    char buffer[512];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) report.append(buffer, got);
    close(channel[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child did not finish: status " + std::to_string(status);
    return report;
}
