// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "io/document_file.h"

#include "io/file_ops.h"
#include "io/system_calls.h"

#include <atomic>
#include <cerrno>
#include <chrono>

namespace kal {

namespace {

// Writes a document through a temporary file that takes the final name only at the end. The
// constructor creates that file with createBeside(), write() fills it, and close() or closeAs()
// hands it to finish(). closed_ tells the destructor whether a temporary file is still there to be
// removed.
std::string uniqueSuffix() {
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t v =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        (sys::processId() << 32) ^ (++counter * 0x9E3779B97F4A7C15ull);
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string s;
    // Eight base-36 digits keep only part of `v`, so a name can still turn out to be taken;
    // createBeside() then tries another.
    for (int i = 0; i < 8; ++i, v /= 36)
        s += digits[v % 36];
    return s;
}

} // namespace

KaloviraError namingFile(const KaloviraError& e, const std::string& path) {
    KaloviraError named = e;
    if (named.file().empty()) named.setFile(path);
    return named;
}

std::string createBeside(const std::string& path, unsigned mode, std::optional<NewFile>& file) {
    // The same folder means the same file system, which the later rename needs.
    const std::size_t nameAt = sys::nameStart(path);
    const std::string folder = path.substr(0, nameAt);
    std::string name = path.substr(nameAt);
    if (name.size() > 200) name.resize(200); // the suffix must still fit the file system's limit
    for (int attempt = 0;; ++attempt) {
        std::string tempPath = folder;
        tempPath += '.';
        tempPath += name;
        tempPath += '.';
        tempPath += uniqueSuffix();
        try {
            file.emplace(tempPath, mode);
            return tempPath;
        } catch (const KaloviraError& e) {
            // Only a name already taken is worth another try; any other failure, or the 101st
            // taken name, goes to the caller.
            if (e.errnoValue() != EEXIST || attempt >= 100) throw;
        }
    }
}

DocumentFile::DocumentFile(const std::string& path, std::optional<unsigned> permissions)
    : path_(path), permissions_(permissions) {
    if (path.empty() || path.find('\0') != std::string::npos)
        throw namingFile(KaloviraError(msg::InvalidFileName), path);
    try {
        // With exact permissions requested, the file stays private to its owner until finish()
        // sets them.
        temp_ = createBeside(path, permissions ? 0600 : 0666, file_);
    } catch (const KaloviraError& e) {
        throw namingFile(e, path_);
    }
}

DocumentFile::~DocumentFile() {
    if (closed_ || !file_) return;
    file_.reset();
    // An exception leaving a destructor would end the program, so a failed removal is dropped.
    try {
        removeFile(temp_);
    } catch (const KaloviraError&) {
    }
}

void DocumentFile::write(std::string_view bytes) {
    try {
        file_->write(bytes);
    } catch (const KaloviraError& e) {
        throw namingFile(e, path_);
    }
}

void DocumentFile::finish(const std::string& finalPath) {
    try {
        // The order matters: renamed before the sync, the final name could point to incomplete
        // data after a crash.
        if (permissions_) file_->setPermissions(*permissions_);
        file_->sync();
        file_->close();
        renameFile(temp_, finalPath);
    } catch (const KaloviraError& e) {
        throw namingFile(e, finalPath);
    }
    // Set only after the rename, so that a failure in any step above leaves the temporary file to
    // the destructor.
    closed_ = true;
    syncRemovalOf(finalPath); // the rename stands; a folder that cannot be synced changes nothing
}

void DocumentFile::close() {
    finish(path_);
}

void DocumentFile::closeAs(const std::string& otherPath) {
    finish(otherPath);
}

} // namespace kal
