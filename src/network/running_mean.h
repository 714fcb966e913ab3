// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// A mean taken one value at a time without a sum: the values of a damaged file can be near
// the largest double, where a sum would overflow.

namespace kal {

class RunningMean {
  public:
    void add(double v) {
        ++count_;
        const double n = count_;
        mean_ += v / n - mean_ / n;
    }
    double value() const { return mean_; }
    int count() const { return count_; }

  private:
    double mean_ = 0;
    int count_ = 0;
};

} // namespace kal
