// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Failures that end a user command. The message is the German text shown to the user (UTF-8);
// what kind of failure it is, the errno of a failed system call and the file offset it
// concerns travel with it for callers and tests.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace kal {

enum class ErrorKind {
    Refused,     // the operation was not carried out: wrong input, a rule, a busy file
    InputOutput, // a system call failed (errno)
    DamagedFile, // the file's contents do not make sense at `offset`
    Internal,    // a fault of the program itself
};

class KaloviraError : public std::runtime_error {
  public:
    explicit KaloviraError(const std::string& message, ErrorKind kind = ErrorKind::Refused,
                           int errnoValue = 0, std::int64_t offset = -1)
        : std::runtime_error(message), kind_(kind), errno_(errnoValue), offset_(offset) {}
    ErrorKind kind() const { return kind_; }
    int errnoValue() const { return errno_; }
    std::int64_t offset() const { return offset_; } // -1: none
    // The file the failure concerns, when the message does not name it ("" when unknown).
    const std::string& file() const { return file_; }
    void setFile(const std::string& path) { file_ = path; }

  private:
    ErrorKind kind_;
    int errno_;
    std::int64_t offset_;
    std::string file_;
};

// The message of a failure led by the file it concerns ("PATH: message"), unless the message
// names it already.
std::string messageNamingFile(const KaloviraError& e);

// A damaged file, at the offset of the block concerned (and the file, when given).
[[noreturn]] void throwDamaged(const std::string& message, std::uint64_t offset,
                               const std::string& file = {});

namespace msg {
inline constexpr const char* FileNotFound = "Datei nicht gefunden";
inline constexpr const char* InvalidFileName = "Ungültiger Dateiname";
inline constexpr const char* TooManyOpenFiles = "Zu viele geöffnete Dateien";
inline constexpr const char* AccessDenied = "Dateizugriff verweigert";
inline constexpr const char* ReadPastEnd = "Versuch hinter dem Dateiende zu lesen";
inline constexpr const char* DiskFull = "Zu wenig Speicherplatz";
inline constexpr const char* DivisionByZero = "Gleitkommadivision durch Null";
} // namespace msg

// The message for an errno value of a failed file call.
std::string ioErrorMessage(int errnoValue);
[[noreturn]] void throwIoError(int errnoValue);
// A read that found the end of the file before `offset` + the bytes it wanted.
[[noreturn]] void throwReadPastEnd(std::uint64_t offset, const std::string& file = {});

} // namespace kal
