// Saving where the kernel refuses to name an unnamed file through its
// descriptor (linkat with AT_EMPTY_PATH), as Linux before 6.10 refuses every
// user without CAP_DAC_READ_SEARCH: the save must name it through its
// /proc/self/fd entry instead. A seccomp filter gives that refusal on any
// kernel, in a forked child, since a filter cannot be taken off again.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>

#include "accounts.h"
#include "child_findings.h"
#include "row_names.h"
#include "save_harness.h"

namespace fs = std::filesystem;

namespace {

#if defined(__x86_64__)
constexpr __u32 kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr __u32 kArchitecture = AUDIT_ARCH_AARCH64;
#else
#error "no seccomp architecture for this processor"
#endif

// Answers every linkat with AT_EMPTY_PATH in its flags with ENOENT, as the
// older kernels answer an unprivileged caller. The flags are the fifth
// argument; its low word is the first on these little-endian processors.
bool refuseNamingByDescriptor() {
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(SYS_linkat), 0, 2),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[4])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, AT_EMPTY_PATH, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOENT),
    };
    const sock_fprog filter{static_cast<unsigned short>(std::size(program)), program};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// Why the save below could pass without the /proc route: the folder's file
// system has no unnamed files, or naming one by its descriptor still works.
std::string routeProblems(const fs::path& work) {
    const int fd = open(work.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) return std::string("no unnamed file in the work folder: ") + std::strerror(errno) + "; ";
    const bool refused = linkat(fd, "", AT_FDCWD, (work / "probe").c_str(), AT_EMPTY_PATH) != 0 && errno == ENOENT;
    close(fd);
    return refused ? "" : "naming by descriptor was not refused; ";
}

enum class Saver { Root, Unprivileged };

struct NamingCase {
    const char* what;
    Saver saver;
    bool overOldFile;  // otherwise the name is new
};

const NamingCase kCases[] = {
    {"a user saves a new file", Saver::Unprivileged, false},
    {"a user saves over the user's own file", Saver::Unprivileged, true},
    {"root saves a new file", Saver::Root, false},
    {"root saves over root's file", Saver::Root, true},
};

void PrintTo(const NamingCase& row, std::ostream* out) { *out << row.what; }

class ProcFdNamingTest : public ::testing::TestWithParam<std::tuple<NamingCase, Writer>> {};

TEST_P(ProcFdNamingTest, SavesThroughTheProcEntryAndLeavesNothingElse) {
    // Not a structured binding: C++17 lets no lambda capture one, and the child below takes the row.
    const NamingCase& row = std::get<0>(GetParam());
    const Writer& writer = std::get<1>(GetParam());
    const bool root = geteuid() == 0;
    if (row.saver == Saver::Root && !root) GTEST_SKIP() << "needs root";
    // Run as an unprivileged user, the test saves as that user itself.
    const Account saver = row.saver == Saver::Root ? Account{0, 0} : root ? nobody() : Account{getuid(), getgid()};
    const TempDir dir;
    ASSERT_EQ(chown(dir.path().c_str(), saver.uid, saver.gid), 0);
    const fs::path path = dir / ("picture" + writer.extension);
    ino_t oldInode = 0;
    if (row.overOldFile) {
        oldFile(dir.path(), path.filename(), saver.uid, saver.gid, 0644, 100);
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        oldInode = info.st_ino;
    }

    EXPECT_EQ(findingsOfChild([&] {
                  if (root && row.saver == Saver::Unprivileged && !becomeUser(saver))
                      return std::string("cannot become the unprivileged user");
                  if (!refuseNamingByDescriptor()) return std::string("no seccomp filter");
                  if (std::string problems = routeProblems(dir.path()); !problems.empty()) return problems;
                  Session session;
                  session.save(path);
                  return session.shownProblems(path, row.overOldFile, "");
              }),
              "");

    EXPECT_EQ(contentProblems(writer, readBytes(path)), "");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, saver.uid);
    // Written in place, the file would never have been named at all.
    if (row.overOldFile) {
        EXPECT_NE(info.st_ino, oldInode) << "the old file was not replaced";
    }
    EXPECT_EQ(dir.entries(), std::set<std::string>{path.filename().string()}) << "stray files left";
}

INSTANTIATE_TEST_SUITE_P(Rows, ProcFdNamingTest,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::ValuesIn(kWriters)),
                         rowAndWriterName<NamingCase>);

}  // namespace
