// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// A journal beside the file that users other than its owner may write to is never applied: a
// change is refused and leaves file and journal as they are, a reader says so and reads the
// file as it is. On POSIX the group's and others' write bits say who may write; on Windows the
// journal's access list.
#include "process/big_files.h"
#include "process/process_runner.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <aclapi.h>
#endif

namespace kaltest {
namespace {

namespace fs = std::filesystem;

// Lets everyone write to the file, as a careless copy or a shared folder's defaults would.
void letEveryoneWrite(const fs::path& p) {
#ifdef _WIN32
    BYTE everyone[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof everyone;
    ASSERT_TRUE(CreateWellKnownSid(WinWorldSid, nullptr, everyone, &size));
    EXPLICIT_ACCESSW access{};
    access.grfAccessPermissions = FILE_GENERIC_READ | FILE_GENERIC_WRITE;
    access.grfAccessMode = GRANT_ACCESS;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    access.Trustee.ptstrName = reinterpret_cast<LPWSTR>(everyone);
    PACL old = nullptr, widened = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    std::wstring name = p.wstring();
    ASSERT_EQ(GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                    nullptr, nullptr, &old, nullptr, &descriptor),
              ERROR_SUCCESS);
    ASSERT_EQ(SetEntriesInAclW(1, &access, old, &widened), ERROR_SUCCESS);
    EXPECT_EQ(SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                    nullptr, widened, nullptr),
              ERROR_SUCCESS);
    LocalFree(widened);
    LocalFree(descriptor);
#else
    fs::permissions(p, fs::perms(0666));
#endif
}

TEST(JournalTrust, AJournalOthersMayWriteIsNotApplied) {
    TempDir dir;
    const fs::path bin = dir.path("NETZ.BIN");
    const std::string bytes = manyStations("S", 20, 3);
    writeBytes(bin, bytes);
    const fs::path journal = bin.string() + ".journal";
    writeBytes(journal, "a journal someone else may have written");
    letEveryoneWrite(journal);

    const Finished change = runKalovira({"delete", bin.string(), "--offset", "0"}, dir.path(""));
    EXPECT_EQ(change.exitCode, 1) << describe(change);
    EXPECT_NE(change.err.find("andere Benutzer dürfen es ändern"), std::string::npos)
        << describe(change);
    const Finished reader = runKalovira({"list", bin.string()}, dir.path(""));
    EXPECT_EQ(reader.exitCode, 0) << describe(reader);
    EXPECT_NE(reader.err.find("nicht angewendet"), std::string::npos) << describe(reader);
    EXPECT_EQ(readBytes(bin), bytes);
    EXPECT_EQ(readBytes(journal), "a journal someone else may have written");
}

} // namespace
} // namespace kaltest
