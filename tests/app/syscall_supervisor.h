#pragma once

#include <linux/seccomp.h>

#include <functional>
#include <vector>

// Holds the listed system calls of the calling thread, from now on, until
// decide has run for each on a thread of its own. decide may act first (for
// instance rename another file over the one being saved) and gives 0 to let
// the call go on, or an error number for it to fail with. For forked
// children only: the supervising thread lives as long as the process.
class SyscallSupervisor {
public:
    using Decide = std::function<int(const seccomp_data& call)>;
    SyscallSupervisor(const std::vector<long>& calls, Decide decide);
    // Whether the system took the filter.
    bool installed() const { return installed_; }

private:
    bool installed_ = false;
};

// Ends the calling process the moment it makes the system call.
bool killOnCall(long call);
