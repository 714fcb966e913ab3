// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Checked file-system calls beside ByteFile: rename, remove and directory sync ask the fault
// hook first, like every other mutating call, and a failure throws KaloviraError.
#include "io/file_stamp.h"

#include <string>
#include <string_view>
#include <vector>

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
// The user's home folder: $HOME, else the user's entry in the password database (Windows: the
// user's profile folder); empty when neither names one.
std::string homeDirectory();
// The folder for the user's own configuration files as the environment names it:
// $XDG_CONFIG_HOME, on Windows %APPDATA%; empty when unset.
std::string configFolderSetting();
// Where the name of the file begins in `path`: after the last separator of this system ('/';
// on Windows also '\\' and a drive's colon).
std::size_t fileNameStart(std::string_view path);
// "/…"; on Windows also "\…", "C:\…" and "C:/…".
bool isAbsolutePath(std::string_view path);
// The file exists and this process may write to it.
bool isWritableFile(const std::string& path);
// Creates the folder `path` is in, with its missing parents, open to the owner only (as a
// user's configuration folder is); folders that exist stay as they are.
void createFolderOf(const std::string& path);
// Standard input (0) or an output stream (1, 2) is a terminal (on Windows a console).
bool isTerminal(int fd);
// The program's arguments after its name, as UTF-8 (on Windows taken from the UTF-16 command
// line, whatever the console's code page).
std::vector<std::string> programArguments(int argc, char** argv);
// Standard streams pass bytes as they are (no CR LF made of LF on Windows) and a console shows
// and reads UTF-8.
void prepareStandardStreams();

bool fileExists(const std::string& path);
// The facts of what lies at `path` itself (a link is not followed); false when nothing does.
bool factsAt(const std::string& path, FileFacts& facts);
// The user this program runs as.
OwnerId currentUserId();
// Renames only when nothing lies at `to` yet; false (and nothing renamed) when something does.
bool renameIfFree(const std::string& from, const std::string& to);
// True when both paths exist and name the same file (also through links).
bool sameFile(const std::string& a, const std::string& b);
// Gives `to` the permission bits of `from`.
void copyPermissions(const std::string& from, const std::string& to);

} // namespace kal
