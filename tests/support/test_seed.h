// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The seed of a test's random choices (kill moments, pauses): a fresh one each run, or the
// one in KALOVIRA_TEST_SEED, so that a failed run can be tried again with the same choices.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>

namespace kaltest {

inline constexpr const char* kTestSeedVariable = "KALOVIRA_TEST_SEED";

// Throws when the variable is set but holds no number, rather than quietly drawing a new seed.
inline unsigned testSeed() {
    const char* text = std::getenv(kTestSeedVariable);
    if (!text) return std::random_device{}();
    const char* end = text + std::strlen(text);
    unsigned seed = 0;
    const auto [stop, error] = std::from_chars(text, end, seed);
    if (error != std::errc{} || stop != end || stop == text)
        throw std::invalid_argument(std::string(kTestSeedVariable) + "=\"" + text +
                                    "\" is no seed (a number from 0 to " +
                                    std::to_string(std::numeric_limits<unsigned>::max()) + ")");
    return seed;
}

// For failure messages and the test's output: the seed and how to run this test with it again.
inline std::string replayNote(unsigned seed) {
    std::string note = "seed " + std::to_string(seed) + "; to replay: " + kTestSeedVariable + "=" +
                       std::to_string(seed) + " ctest";
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
        note += std::string(" -R '^") + test->test_suite_name() + "\\." + test->name() + "$'";
    return note;
}

} // namespace kaltest
