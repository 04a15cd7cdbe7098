#include "syscall_supervisor.h"

#include <linux/filter.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <future>
#include <thread>

namespace {

// Gives calls the verdict, every other call is allowed.
std::vector<sock_filter> programFor(const std::vector<long>& calls, __u32 verdict) {
    std::vector<sock_filter> program = {BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
    for (std::size_t i = 0; i < calls.size(); ++i)
        program.push_back(
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(calls[i]), static_cast<__u8>(calls.size() - i), 0));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, verdict));
    return program;
}

long install(std::vector<sock_filter> program, unsigned flags) {
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return -1;
    return syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, flags, &filter);
}

}  // namespace

SyscallSupervisor::SyscallSupervisor(const std::vector<long>& calls, Decide decide) {
    // The thread starts before the filter, so that its own calls are not held.
    std::promise<int> listener;
    std::thread([decide = std::move(decide), fd = listener.get_future()]() mutable {
        const int notices = fd.get();
        for (;;) {
            seccomp_notif request{};
            if (ioctl(notices, SECCOMP_IOCTL_NOTIF_RECV, &request) != 0) {
                if (errno == EINTR || errno == ENOENT) continue;
                return;
            }
            const int error = decide(request.data);
            seccomp_notif_resp response{};
            response.id = request.id;
            response.error = -error;
            response.flags = error == 0 ? SECCOMP_USER_NOTIF_FLAG_CONTINUE : 0;
            ioctl(notices, SECCOMP_IOCTL_NOTIF_SEND, &response);
        }
    }).detach();
    const long fd = install(programFor(calls, SECCOMP_RET_USER_NOTIF), SECCOMP_FILTER_FLAG_NEW_LISTENER);
    installed_ = fd >= 0;
    listener.set_value(installed_ ? static_cast<int>(fd) : -1);
}

bool killOnCall(long call) { return install(programFor({call}, SECCOMP_RET_KILL_PROCESS), 0) == 0; }
