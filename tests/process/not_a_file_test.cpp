// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// A pipe or a device named as the measurement file: every reader refuses it at once with a
// message, instead of waiting for a writer that never comes or reading it as an empty file.
#include "process/big_files.h"
#include "process/process_runner.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace kaltest {
namespace {

TEST(NotAFile, ReadersRefusePipesAndDevicesWithoutWaiting) {
    TempDir dir;
#ifdef _WIN32
    // Windows keeps no pipes in folders; its devices have reserved names in every folder.
    const std::string fifo = "NUL", null = "NUL", zero = "NUL";
#else
    const std::string fifo = dir.path("PIPE.BIN").string(), null = "/dev/null", zero = "/dev/zero";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
#endif
    const std::string out = dir.path("").string();
    struct {
        std::vector<std::string> args;
    } cases[] = {
        {{"list", fifo}},   {{"show", fifo}},
        {{"verify", fifo}}, {{"check", fifo}},
        {{"export", fifo}}, {{"csv", fifo, "--output", out + "/PIPE.csv"}},
        {{"coords", fifo}}, {{"sketch", fifo, out + "/PIPE.svg"}},
        {{"gama", fifo}},   {{"verify", null}},
        {{"list", zero}},   {{"coords", zero}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const Finished f = runKalovira(c.args, dir.path(""), 10);
        ASSERT_FALSE(f.timedOut) << "waited for a writer of the pipe";
        EXPECT_EQ(f.exitCode, 1) << describe(f) << "\n" << f.out.substr(0, 200);
        EXPECT_NE(f.err.find("keine gewöhnliche Datei"), std::string::npos) << describe(f);
    }
    // Nothing was written beside the pipe.
    for (const char* written : {"PIPE.BEB", "PIPE.csv", "PIPE.svg", "PIPE.xml"})
        EXPECT_FALSE(fileThere(dir.path(written))) << written;
}

} // namespace
} // namespace kaltest
