// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Sets an environment variable for one test (and the processes it starts) and puts the old
// value back at the end.
#include <cstdlib>
#include <optional>
#include <string>

namespace kaltest {

// The variables naming the user's home folder and folder for configuration files.
#ifdef _WIN32
inline constexpr const char* kHomeVariable = "USERPROFILE";
inline constexpr const char* kConfigFolderVariable = "APPDATA";
#else
inline constexpr const char* kHomeVariable = "HOME";
inline constexpr const char* kConfigFolderVariable = "XDG_CONFIG_HOME";
#endif

class EnvironmentValue {
  public:
    // No value: the variable is unset.
    EnvironmentValue(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    ~EnvironmentValue() { set(old_); }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

  private:
    void set(const std::optional<std::string>& value) {
#ifdef _WIN32
        // An empty value removes the variable, for the processes it starts too.
        ::_putenv_s(name_, value ? value->c_str() : "");
#else
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
#endif
    }

    const char* name_;
    std::optional<std::string> old_;
};

} // namespace kaltest
