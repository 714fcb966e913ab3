// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Another ordinary user of the same machine, for tests of what one user can do to the files
// of another who works in the same folder.
#include <functional>
#include <optional>
#include <sys/types.h>

namespace kaltest {

struct OtherUser {
    uid_t uid = 0;
    gid_t gid = 0;
};

// The user "nobody", when the tests run as root (only root can act as someone else).
std::optional<OtherUser> otherUser();

// Runs `act` in a child process as that user; false when it threw or could not become them.
bool asUser(const OtherUser& user, const std::function<void()>& act);

} // namespace kaltest
