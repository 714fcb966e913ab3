// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#ifndef _WIN32 // Windows: see second_user_test.cpp
#include "process/other_user.h"

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kaltest {

// Lets tests running as root act as a second account: a lookup yields that account's ids, and a
// forked child takes them on for one callback while the parent keeps its own.
std::optional<OtherUser> otherUser() {
    if (::geteuid() != 0) return std::nullopt;
    const struct passwd* pw = ::getpwnam("nobody");
    if (!pw) return std::nullopt;
    return OtherUser{pw->pw_uid, pw->pw_gid};
}

bool asUser(const OtherUser& user, const std::function<void()>& act) {
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // Supplementary groups go first, then the gid, then the uid: once setuid has given up
        // root, the other two calls would be refused.
        if (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0)
            ::_exit(2);
        try {
            act();
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace kaltest
#endif
