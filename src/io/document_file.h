// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// A file the program writes whole for the user (an export, a converted copy, a settings file):
// written under a new temporary name beside its final name, made durable, then renamed over
// the final name in one step, the folder synced. No reader ever finds half of it under its
// final name, and a link planted at that name is replaced, never written through. Until
// close() the previous document stays as it was; a document not closed is removed. A failure
// of its own carries the document's path (KaloviraError::file).
#include "io/error.h"
#include "io/new_file.h"

#include <optional>
#include <string>
#include <string_view>

namespace kal {

class DocumentFile {
  public:
    // `permissions`: the document's exact permission bits; by default those of a new file
    // under the umask.
    explicit DocumentFile(const std::string& path, std::optional<unsigned> permissions = {});
    ~DocumentFile();
    DocumentFile(const DocumentFile&) = delete;
    DocumentFile& operator=(const DocumentFile&) = delete;

    const std::string& path() const { return path_; }
    // Where the document is written until it is complete.
    const std::string& temporaryPath() const { return temp_; }
    std::uint64_t size() const { return file_->size(); }
    void write(std::string_view bytes);
    // Completes the document: synced and renamed over its final name.
    void close();
    // Puts what was written so far under another name instead (an incomplete document, named
    // so); the final name stays as it was.
    void closeAs(const std::string& otherPath);
    bool closed() const { return closed_; }

  private:
    void finish(const std::string& finalPath);

    std::string path_;
    std::string temp_;
    std::optional<unsigned> permissions_;
    std::optional<NewFile> file_;
    bool closed_ = false;
};

// The same failure, carrying the file it concerns (unless it carries one already).
KaloviraError namingFile(const KaloviraError& e, const std::string& path);

// Creates `file` as a new file beside `path` under a name no one uses yet (".NAME.XXXXXXXX")
// and returns that name.
std::string createBeside(const std::string& path, unsigned mode, std::optional<NewFile>& file);

} // namespace kal
