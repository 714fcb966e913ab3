#pragma once
// Failures that end a user command. The message is the German text shown to the user (UTF-8).
#include <stdexcept>
#include <string>

namespace kal {

class KaloviraError : public std::runtime_error {
  public:
    explicit KaloviraError(const std::string& message) : std::runtime_error(message) {}
};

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
[[noreturn]] void throwReadPastEnd();

} // namespace kal
