#include "io/temporary_folder.h"

#include "io/error.h"

#include <chrono>
#include <filesystem>
#include <random>

namespace kal {

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder() {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) throw KaloviraError(ioErrorMessage(ec.value()), ErrorKind::InputOutput, ec.value());
    std::mt19937_64 rng(
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = base / ("kalovira-" + std::to_string(rng() % 1000000000000ull));
        // Made new, never one that is there already (another user may have put it there).
        if (fs::create_directory(candidate, ec)) {
            fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace, ec);
            folder_ = candidate.string();
            return;
        }
        if (ec && ec != std::errc::file_exists)
            throw KaloviraError(ioErrorMessage(ec.value()), ErrorKind::InputOutput, ec.value());
    }
    throw KaloviraError("Kein freier Name für einen temporären Ordner in " + base.string());
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

std::string TemporaryFolder::path(const std::string& name) const {
    return (fs::path(folder_) / name).string();
}

} // namespace kal
