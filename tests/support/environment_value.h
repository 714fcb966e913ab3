#pragma once
// Sets an environment variable for one test (and the processes it starts) and puts the old
// value back at the end.
#include <cstdlib>
#include <optional>
#include <string>

namespace kaltest {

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
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }

    const char* name_;
    std::optional<std::string> old_;
};

} // namespace kaltest
