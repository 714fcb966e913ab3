// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "cli/standard_streams.h"

#include "io/byte_file.h"
#include "io/new_file.h"

#include <istream>
#include <ostream>
#include <vector>

namespace kal::cli {

namespace {
constexpr std::size_t kChunk = 1 << 20;
} // namespace

InputFile::InputFile(const std::string& argument, Io& io) : path_(argument) {
    // An ordinary path is used as it stands; temporary_ stays empty, which is what
    // fromStandardInput() tests.
    if (!isStandardStream(argument)) return;
    temporary_.emplace();
    path_ = temporary_->path("Standardeingabe.BIN");
    NewFile copy(path_, 0600);
    std::vector<char> buf(kChunk);
    // The last block is usually short and sets the fail state, yet its bytes count: gcount() says
    // how many to write before the loop ends.
    while (io.in) {
        io.in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        copy.write(std::string_view(buf.data(), static_cast<std::size_t>(io.in.gcount())));
    }
    // Reaching the end also stops the loop; only bad() tells a real read error from it.
    if (io.in.bad()) throw KaloviraError("Die Standardeingabe ließ sich nicht lesen");
    copy.close();
}

OutputFile::OutputFile(const std::string& argument, const std::string& name, Io& io)
    : io_(io), path_(argument) {
    if (!isStandardStream(argument)) return;
    temporary_.emplace();
    path_ = temporary_->path(name);
}

// To be called once the writer has finished the file at path(), since the copy ends where
// readSome() first returns 0.
void OutputFile::deliver() {
    if (!temporary_) return;
    ByteFile document(path_, FileMode::Read);
    std::vector<char> buf(kChunk);
    for (std::size_t n; (n = document.readSome(buf.data(), buf.size())) > 0;)
        io_.out.write(buf.data(), static_cast<std::streamsize>(n));
    document.close();
    io_.out.flush();
}

} // namespace kal::cli
