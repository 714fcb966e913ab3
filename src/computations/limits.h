#pragma once
// The four limits of the measurement data check.

namespace kal {

struct Limits {
    double MaxHz = 0.005; // gon
    double MaxZD = 0.005; // gon
    double MaxDI = 0.03;  // m
    double MaxDH = 0.03;  // m
};

} // namespace kal
