// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "io/file_ops.h"

#include "io/document_file.h"
#include "io/error.h"
#include "io/file_hooks.h"
#include "io/new_file.h"
#include "io/system_calls.h"

#include <cerrno>
#include <filesystem>
#include <optional>

namespace kal {

namespace {
#ifdef _WIN32
// Offers file operations by path on top of the sys calls. The renames, the removal, the directory
// sync and the folder creation ask injectedFault before they act and turn a non-zero errno into an
// exception through throwIoError. Existence and identity tests answer with a bool, readWholeFile
// with an errno. replaceFileContents writes through a DocumentFile and falls back to
// rewriteInPlace when creating that file is denied.
constexpr const char* kSeparators = "/\\";
#else
constexpr const char* kSeparators = "/";
#endif
} // namespace

void renameFile(const std::string& from, const std::string& to) {
    if (int e = injectedFault(FileOp::Rename)) throwIoError(e);
    if (const int e = sys::renamePath(from, to)) throwIoError(e);
}

void removeFile(const std::string& path) {
    if (int e = injectedFault(FileOp::Remove)) throwIoError(e);
    if (const int e = sys::removePath(path)) throwIoError(e);
}

void syncDirectoryOf(const std::string& path) {
    if (int e = injectedFault(FileOp::Sync)) throwIoError(e);
    if (const int e = sys::syncFolder(sys::folderOf(path))) throwIoError(e);
}

void syncRemovalOf(const std::string& path) {
    // The returned errno is dropped, and the fault hook is not asked, so an injected Sync fault
    // has no effect here.
    sys::syncFolder(sys::folderOf(path));
}

int readWholeFile(const std::string& path, std::string& out) {
    sys::FileHandle file;
    if (const int e = sys::openFile(path, {}, file)) return e;
    char buf[4096];
    int failure = 0;
    // Reads until a call delivers 0 bytes, so a short read merely moves `at` on: 5000 bytes can
    // arrive as 4096, then 904, then 0.
    for (std::uint64_t at = 0;;) {
        std::size_t n = 0;
        if ((failure = sys::readAt(file, buf, sizeof buf, at, n)) != 0 || n == 0) break;
        // Appends: `out` keeps what it held before, and after a failure it also holds the bytes
        // read up to then.
        out.append(buf, n);
        at += n;
    }
    // A close error counts only when reading went well, so the first failure is the one returned.
    if (const int e = sys::closeFile(file); e != 0 && failure == 0) failure = e;
    return failure;
}

void replaceFileContents(const std::string& path, const std::string& bytes) {
    std::string target = path;
    FileFacts facts;
    // A link the user made (a settings file kept elsewhere) is followed; one someone else
    // planted at the name is replaced like any file.
    if (sys::factsAtPath(path, false, facts) == 0 && facts.symlink &&
        facts.owner == sys::currentUser()) {
        std::string resolved;
        // If the link cannot be resolved, for example because it dangles, `target` stays the
        // link's own name.
        if (sys::resolvedPath(path, resolved) == 0) target = resolved;
    }
    // Filled only when a regular file lies at the target; otherwise there are no permission bits
    // to carry over.
    std::optional<unsigned> mode;
    if (sys::factsAtPath(target, false, facts) == 0 && facts.regular)
        mode = facts.permissions & 07777;

    // An optional, so that the try block covers only the creation while the object lives on for
    // write and close. Their failures therefore never lead to the rewrite in place.
    std::optional<DocumentFile> f;
    try {
        f.emplace(target, mode);
    } catch (const KaloviraError& e) {
        if (e.errnoValue() != EACCES && e.errnoValue() != EPERM) throw;
        rewriteInPlace(target, bytes); // no file may be created beside it
        return;
    }
    f->write(bytes);
    f->close();
}

std::string executableDirectory() {
    const std::string exe = sys::executablePath();
    // nameStart is one past the last separator, so the 1 drops the separator as well: "/usr/bin/x"
    // gives 9 and the result is "/usr/bin".
    return exe.empty() ? exe : exe.substr(0, sys::nameStart(exe) - 1);
}

std::string homeDirectory() {
    return sys::homeFolder();
}

std::string configFolderSetting() {
    return sys::environmentValue(sys::kConfigFolderVariable);
}

std::size_t fileNameStart(std::string_view path) {
    return sys::nameStart(path);
}

bool isAbsolutePath(std::string_view path) {
    return sys::isAbsolutePath(path);
}

bool isWritableFile(const std::string& path) {
    return sys::mayWrite(path);
}

void createFolderOf(const std::string& path) {
    // The search below starts at index 1 so that a leading separator does not yield an empty
    // prefix. "/home/u/cfg" is cut at 5, at 7 and at npos, giving "/home", "/home/u" and the whole
    // folder.
    const std::string folder = sys::folderOf(path);
    // Each prefix from the root down; a missing parent is made before its child.
    for (std::size_t end = folder.find_first_of(kSeparators, 1);;
         end = folder.find_first_of(kSeparators, end + 1)) {
        const std::string prefix = folder.substr(0, end);
        FileFacts facts;
        if (sys::factsAtPath(prefix, true, facts) != 0) {
            if (int e = injectedFault(FileOp::Create)) throwIoError(e);
            // EEXIST is accepted because another process may have made the folder since the look
            // above.
            if (const int e = sys::makeFolder(prefix); e != 0 && e != EEXIST) throwIoError(e);
        }
        if (end == std::string::npos) break;
    }
}

bool isTerminal(int fd) {
    return sys::isTerminal(fd);
}

std::vector<std::string> programArguments(int argc, char** argv) {
    return sys::programArguments(argc, argv);
}

void prepareStandardStreams() {
    sys::prepareStandardStreams();
}

bool fileExists(const std::string& path) {
    FileFacts facts;
    return sys::factsAtPath(path, false, facts) == 0;
}

bool factsAt(const std::string& path, FileFacts& facts) {
    return sys::factsAtPath(path, false, facts) == 0;
}

OwnerId currentUserId() {
    return sys::currentUser();
}

bool renameIfFree(const std::string& from, const std::string& to) {
    if (int e = injectedFault(FileOp::Rename)) throwIoError(e);
    bool renamed = false;
    if (const int e = sys::renameIfNothingAt(from, to, renamed)) throwIoError(e);
    return renamed;
}

bool sameFile(const std::string& a, const std::string& b) {
    FileFacts fa, fb;
    if (sys::factsAtPath(a, true, fa) != 0 || sys::factsAtPath(b, true, fb) != 0) return false;
    // Both numbers are needed: an inode number is unique only within its device.
    return fa.device == fb.device && fa.inode == fb.inode;
}

void copyPermissions(const std::string& from, const std::string& to) {
    FileFacts facts;
    if (const int e = sys::factsAtPath(from, true, facts)) throwIoError(e);
    if (const int e = sys::setPathPermissions(to, facts.permissions & 07777)) throwIoError(e);
}

} // namespace kal
