#pragma once
// Checked file-system calls beside ByteFile: rename, remove and directory sync ask the fault
// hook first, like every other mutating call, and a failure throws KaloviraError.
#include "io/file_stamp.h"

#include <string>

namespace kal {

void renameFile(const std::string& from, const std::string& to);
void removeFile(const std::string& path);
// Makes a file's creation, renaming or removal in its directory durable.
void syncDirectoryOf(const std::string& path);

// The same for a removal that has already taken effect: a failure to make it durable changes
// nothing the caller could act on, so it is not reported.
void syncRemovalOf(const std::string& path);

// The whole file; returns 0 or the errno of the failed call.
int readWholeFile(const std::string& path, std::string& out);
// Replaces a small file's contents as one step (a DocumentFile); the file's permission bits
// are kept, and so is a symbolic link to it that the user owns (a link anyone else put at the
// name is replaced, never followed). Where no file may be created beside it, a regular file is
// rewritten in place.
void replaceFileContents(const std::string& path, const std::string& bytes);

// The folder of the running program.
std::string executableDirectory();
// The user's home folder: $HOME, else the user's entry in the password database; empty when
// neither names one.
std::string homeDirectory();
// The file exists and this process may write to it.
bool isWritableFile(const std::string& path);
// Creates the folder `path` is in, with its missing parents, open to the owner only (as a
// user's configuration folder is); folders that exist stay as they are.
void createFolderOf(const std::string& path);
// Standard input (0) or an output stream (1, 2) is a terminal.
bool isTerminal(int fd);

bool fileExists(const std::string& path);
// The facts of what lies at `path` itself (a link is not followed); false when nothing does.
bool factsAt(const std::string& path, FileFacts& facts);
// The user id this program runs as.
std::uint32_t currentUserId();
// Renames only when nothing lies at `to` yet; false (and nothing renamed) when something does.
bool renameIfFree(const std::string& from, const std::string& to);
// True when both paths exist and name the same file (also through links).
bool sameFile(const std::string& a, const std::string& b);
// Gives `to` the permission bits of `from`.
void copyPermissions(const std::string& from, const std::string& to);

} // namespace kal
