// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// A fast 64-bit fingerprint of a byte stream (XXH3), independent of how the stream is cut into
// pieces. It tells contents apart; it is no secret and proves nothing against a forger.
#include <cstdint>
#include <memory>
#include <string_view>

namespace kal {

class Fingerprint {
  public:
    Fingerprint();
    ~Fingerprint();
    Fingerprint(const Fingerprint&) = delete;
    Fingerprint& operator=(const Fingerprint&) = delete;

    void update(std::string_view bytes);
    void update(const char* p, std::size_t n) { update(std::string_view(p, n)); }
    std::uint64_t value() const;
    void reset();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

std::uint64_t fingerprintOf(std::string_view bytes);

} // namespace kal
