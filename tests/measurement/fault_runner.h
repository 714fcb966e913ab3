// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Runs a file operation once for every mutating file call it makes, with that call failing,
// and checks that the file is then exactly as before; finally runs it without a fault and
// checks the image after.
#include "io/error.h"
#include "io/file_hooks.h"
#include "measurement/safe_change.h"
#include "measurement/station_delete.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

namespace kaltest {

enum class FaultMode {
    OneCall,    // only the chosen call fails; the operation undoes itself
    FromCallOn, // a crash: the chosen call and every later one fail; the next access undoes
};

inline void writeFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream os(path, std::ios::binary | std::ios::trunc);
    os.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(os.good()) << path;
}

struct HookGuard {
    explicit HookGuard(kal::FileFaultHook h) { kal::setFileFaultHook(std::move(h)); }
    ~HookGuard() { kal::setFileFaultHook({}); }
};

// A crash while the first station is deleted, once the blocks have moved: the cut and every
// call after it fail, so the half-moved file and its journal stay behind.
inline void crashWhileDeletingTheFirstStation(const std::string& path) {
    bool crashed = false;
    HookGuard guard([&](kal::FileOp op) {
        if (op == kal::FileOp::Truncate) crashed = true;
        return crashed ? EIO : 0;
    });
    EXPECT_THROW(kal::DeleteStandpunkt(path, 0), kal::KaloviraError);
}

// Returns the kinds of mutating calls the fault-free run made.
inline std::set<kal::FileOp> checkEveryFault(const std::string& path, const std::string& before,
                                             const std::string& after,
                                             const std::function<void()>& op, FaultMode mode) {
    const std::string journal = kal::journalPath(path);
    for (int k = 1;; ++k) {
        writeFileBytes(path, before);
        std::filesystem::remove(journal);
        int calls = 0;
        std::set<kal::FileOp> seen;
        bool failed = false;
        std::string message;
        {
            HookGuard guard([&](kal::FileOp what) {
                seen.insert(what);
                ++calls;
                if (mode == FaultMode::OneCall) return calls == k ? ENOSPC : 0;
                return calls >= k ? EIO : 0;
            });
            try {
                op();
            } catch (const kal::KaloviraError& e) {
                failed = true;
                message = e.what();
            }
        }
        if (calls < k) { // no call was failed: the operation ran through
            EXPECT_FALSE(failed) << message;
            EXPECT_EQ(readFile(path), after) << "after a run without faults";
            EXPECT_FALSE(std::filesystem::exists(journal));
            return seen;
        }
        EXPECT_TRUE(failed) << "failing call " << k << " went unnoticed";
        const std::string expected =
            mode == FaultMode::OneCall ? "Zu wenig Speicherplatz" : "E/A-Fehler";
        EXPECT_NE(message.find(expected), std::string::npos) << message;
        if (mode == FaultMode::FromCallOn) kal::recoverInterruptedChange(path);
        EXPECT_EQ(readFile(path), before) << "failing call " << k;
        EXPECT_FALSE(std::filesystem::exists(journal)) << "failing call " << k;
        if (k > 200) {
            ADD_FAILURE() << "operation does not come to an end";
            return seen;
        }
    }
}

} // namespace kaltest
