// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// Standard output that cannot take everything (a full disk, a closed pipe): the command must
// not report success for a listing that was cut short.
#include "cli/cli.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

using namespace kaltest;

namespace {

// Takes `room` bytes, then refuses every further byte, as a disk that fills up.
class FillingBuffer : public std::streambuf {
  public:
    explicit FillingBuffer(std::size_t room) : room_(room) {}

  protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        if (taken_ == room_) return traits_type::eof();
        ++taken_;
        return c;
    }

  private:
    std::size_t room_, taken_ = 0;
};

TEST(CliOutput, OutputCutShortEndsWithAMessageAndExit1) {
    TempDir dir;
    const std::string bin =
        dir.write("NETZ.BIN", fileOf({simpleStation("A", 3), simpleStation("B", 2)}));
    const std::vector<kal::cli::Args> commands = {{"list", bin},   {"show", bin}, {"coords", bin},
                                                  {"verify", bin}, {"--help"},    {"--version"}};
    for (const kal::cli::Args& args : commands) {
        for (std::size_t room : {std::size_t{0}, std::size_t{5}}) {
            SCOPED_TRACE(args[0] + ", room for " + std::to_string(room) + " bytes");
            FillingBuffer full(room);
            std::ostream out(&full);
            std::ostringstream err;
            std::istringstream in;
            kal::cli::Io io{out, err, in, false, false};
            EXPECT_EQ(kal::cli::run(args, io), 1);
            EXPECT_NE(err.str().find("Ausgabe"), std::string::npos) << err.str();
        }
    }
}

} // namespace
