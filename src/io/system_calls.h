// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The one place where the I/O layer meets the operating system: handle-level calls with one
// implementation per system (system_calls_posix.cpp, system_calls_windows.cpp), so that
// ByteFile, NewFile, DocumentFile, TextFileWriter and the file operations are written once.
//
// Paths are UTF-8 everywhere above this seam; the Windows side converts them to UTF-16 (and
// back) at each call. A failure is returned as an errno value (0: success); the Windows side
// translates its error codes, so every caller keeps one set of cases and messages.
#include "io/file_stamp.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kal::sys {

// An open file: a descriptor on POSIX, a HANDLE on Windows; -1 when closed.
struct FileHandle {
    std::intptr_t value = -1;
    bool isOpen() const { return value != -1; }
};

enum class Access {
    Read,
    ReadWrite,
    Write,
    Append, // every write goes to the end
};

enum class Creation {
    Existing,     // the file must exist
    New,          // the file must not exist (nothing at the name, not even a link)
    OpenOrCreate, // made when missing
};

struct OpenRequest {
    Access access = Access::Read;
    Creation creation = Creation::Existing;
    // A link at the name is not followed: the open fails with ELOOP.
    bool noFollow = false;
    // A new file's permission bits (POSIX: under the umask). On Windows a file made with no
    // access for group and others (0600) gets an access list of its owner alone; any other
    // inherits its folder's.
    unsigned permissions = 0666;
};

int openFile(const std::string& path, const OpenRequest& request, FileHandle& file);
// Closes the file (if open) and marks it closed, also when the close fails.
int closeFile(FileHandle& file);

// One positioned read; `got` is 0 at the end of the file.
int readAt(FileHandle file, void* buffer, std::size_t n, std::uint64_t at, std::size_t& got);
// One positioned write; `put` tells how much of it was written.
int writeAt(FileHandle file, const void* bytes, std::size_t n, std::uint64_t at, std::size_t& put);
// One write at the file's own position (its end when opened for appending).
int writeNext(FileHandle file, const void* bytes, std::size_t n, std::size_t& put);
int resizeFile(FileHandle file, std::uint64_t size);
// Makes what was written durable (fsync, FlushFileBuffers).
int syncFile(FileHandle file);

int factsOfFile(FileHandle file, FileFacts& facts);
int stampOfFile(FileHandle file, FileStamp& stamp);
// What lies at `path`: the thing itself, or with followLinks what a link there leads to.
int factsAtPath(const std::string& path, bool followLinks, FileFacts& facts);
// Gives the file the permission bits (Windows: only the owner's write bit counts, as the
// read-only attribute).
int setFilePermissions(FileHandle file, unsigned permissions);
int setPathPermissions(const std::string& path, unsigned permissions);

enum class LockResult {
    Taken,
    Busy,        // another open file holds a lock that excludes this one
    Unsupported, // the file system has no locks
};
// Tries once to take a shared or exclusive lock on the whole file, in place of a lock this
// handle may hold already. Locks are advisory on both systems: they exclude other locks,
// never reads or writes.
int tryLock(FileHandle file, bool exclusive, LockResult& result);

int renamePath(const std::string& from, const std::string& to);
// Renames only when nothing lies at `to`; `renamed` is false when something does.
int renameIfNothingAt(const std::string& from, const std::string& to, bool& renamed);
int removePath(const std::string& path);
// Makes the creation, renaming or removal of entries in `folder` durable; folders that cannot
// be synced (and Windows, where the file system keeps its own directory entries) succeed.
int syncFolder(const std::string& folder);
// Makes one folder, open to its owner only (Windows: with its parent's access list); EEXIST when
// anything lies at the name.
int makeFolder(const std::string& folder);
// Removes an empty folder.
int removeFolder(const std::string& folder);
// The system's folder for temporary files: $TMPDIR, else /tmp; on Windows the user's (%TEMP%).
std::string temporaryFolderBase();
// The absolute path of what `path` names, with every link resolved.
int resolvedPath(const std::string& path, std::string& resolved);
// The names in a folder ("." and ".." left out).
int folderEntries(const std::string& folder, std::vector<std::string>& names);

// This process may read, or write to, the file.
bool mayRead(const std::string& path);
bool mayWrite(const std::string& path);
// Standard input (0) or an output stream (1, 2) is a terminal (a console on Windows).
bool isTerminal(int stream);
// The path of the running program; empty when unknown.
std::string executablePath();
// The user's home folder; empty when unknown.
std::string homeFolder();
// The variables that name the user's home folder and folder for configuration files.
#ifdef _WIN32
inline constexpr const char* kHomeVariable = "USERPROFILE";
inline constexpr const char* kConfigFolderVariable = "APPDATA";
#else
inline constexpr const char* kHomeVariable = "HOME";
inline constexpr const char* kConfigFolderVariable = "XDG_CONFIG_HOME";
#endif
// The environment variable as UTF-8; empty when unset.
std::string environmentValue(const char* name);
OwnerId currentUser();
std::uint64_t processId();

// The separator this system's paths are made with.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif
// Where the name of a file begins in `path`: after the last separator ('/'; on Windows also
// '\\' and a drive's colon).
std::size_t nameStart(std::string_view path);
// The folder part of `path` ("." when there is none).
std::string folderOf(const std::string& path);
// A path is absolute: "/…"; on Windows also "\…", "C:\…" and "C:/…" (a path from the root
// of the current drive counts as absolute as well).
bool isAbsolutePath(std::string_view path);

// The program's arguments after its name as UTF-8 (on Windows from the UTF-16 command line,
// whatever the console's code page).
std::vector<std::string> programArguments(int argc, char** argv);
// Standard streams carry bytes as they are (no CR LF added on Windows) and the console shows
// and reads UTF-8.
void prepareStandardStreams();

} // namespace kal::sys
