// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// "-" in place of a file: standard input or standard output. The core reads and writes files by
// path, so standard input is first copied into a private temporary file, and a document meant
// for standard output is written into one and then copied out whole.
#include "cli/io.h"
#include "io/temporary_folder.h"

#include <optional>
#include <string>

namespace kal::cli {

inline bool isStandardStream(const std::string& argument) {
    return argument == "-";
}

// The file to read for a file argument: itself, or standard input.
class InputFile {
  public:
    InputFile(const std::string& argument, Io& io);
    const std::string& path() const { return path_; }
    bool fromStandardInput() const { return temporary_.has_value(); }

  private:
    std::optional<TemporaryFolder> temporary_;
    std::string path_;
};

// Where a document goes: its file, or standard output.
class OutputFile {
  public:
    // `name` ends the temporary file's name (its extension may matter to the writer).
    OutputFile(const std::string& argument, const std::string& name, Io& io);
    const std::string& path() const { return path_; }
    bool toStandardOutput() const { return temporary_.has_value(); }
    // Copies a document written for standard output to it.
    void deliver();

  private:
    Io& io_;
    std::optional<TemporaryFolder> temporary_;
    std::string path_;
};

} // namespace kal::cli
