// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// A folder of this process in the system's temporary folder, which only the user may enter (on
// Windows it takes the access list of the user's own temporary folder), removed with the files
// in it when the object goes.
#include <string>

namespace kal {

class TemporaryFolder {
  public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // The path of `name` in the folder.
    std::string path(const std::string& name) const;

  private:
    std::string folder_;
};

} // namespace kal
