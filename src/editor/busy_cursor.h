// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The busy cursor for a stretch of work: it comes back on every way out, failures included,
// before the failure's message is shown.
#include "editor/user_interface.h"

namespace kal {

class BusyCursor {
  public:
    explicit BusyCursor(UserInterface& ui) : ui_(ui) { ui_.setBusy(true); }
    ~BusyCursor() { end(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
    void end() {
        if (on_) ui_.setBusy(false);
        on_ = false;
    }

  private:
    UserInterface& ui_;
    bool on_ = true;
};

} // namespace kal
