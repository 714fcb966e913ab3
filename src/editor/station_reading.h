// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
#include "editor/editor_state.h"

#include <cstdint>

namespace kal {

// Loads the station block at iRec into PS, PZ and iVer, forms the face means, shows it and
// selects its station index entry (the first with that offset, or none). Until the read is
// complete no station counts as shown (stationShown).
void LiesStandpunkt(EditorState& st, std::uint32_t iRec);

} // namespace kal
