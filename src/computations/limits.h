// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The four limits of the measurement data check.

namespace kal {

struct Limits {
    double MaxHz = 0.005; // gon
    double MaxZD = 0.005; // gon
    double MaxDI = 0.03;  // m
    double MaxDH = 0.03;  // m
};

// Each limit with its key in the settings file and its command-line option, in the order the
// settings file lists them.
struct LimitName {
    const char* settingsKey;
    const char* option;
    double Limits::*field;
};
inline constexpr LimitName kLimitNames[] = {{"MAXDH", "--max-dh", &Limits::MaxDH},
                                            {"MAXDI", "--max-di", &Limits::MaxDI},
                                            {"MAXHZ", "--max-hz", &Limits::MaxHz},
                                            {"MAXZD", "--max-zd", &Limits::MaxZD}};

} // namespace kal
