#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

// A user the save tests act as.
struct Account {
    uid_t uid;
    gid_t gid;
};

// The unprivileged user the permission rows save as.
inline Account nobody() {
    const passwd* entry = getpwnam("nobody");
    return entry ? Account{entry->pw_uid, entry->pw_gid} : Account{65534, 65534};
}

// Gives up root for good, supplementary groups included; false where that fails.
inline bool becomeUser(const Account& account) {
    return setgroups(0, nullptr) == 0 && setgid(account.gid) == 0 && setuid(account.uid) == 0;
}
