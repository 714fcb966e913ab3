#pragma once
#include <filesystem>

namespace kal::cli {

// The directory of the running program, where the editor keeps its settings beside it; empty
// where the system does not tell.
std::filesystem::path executableDirectory();

} // namespace kal::cli
