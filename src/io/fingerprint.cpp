// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "io/fingerprint.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace kal {

// Computes 64-bit XXH3 hashes, in one call with fingerprintOf or piecewise through a
// heap-allocated State that the constructor resets before use. value() leaves the state unchanged,
// so updates may go on after it.
struct Fingerprint::State {
    XXH3_state_t xxh;
};

Fingerprint::Fingerprint() : state_(std::make_unique<State>()) {
    reset();
}

// Defaulted here, where State is complete, because unique_ptr must be able to delete it.
Fingerprint::~Fingerprint() = default;

void Fingerprint::reset() {
    XXH3_64bits_reset(&state_->xxh);
}

void Fingerprint::update(std::string_view bytes) {
    XXH3_64bits_update(&state_->xxh, bytes.data(), bytes.size());
}

std::uint64_t Fingerprint::value() const {
    return XXH3_64bits_digest(&state_->xxh);
}

std::uint64_t fingerprintOf(std::string_view bytes) {
    return XXH3_64bits(bytes.data(), bytes.size());
}

} // namespace kal
