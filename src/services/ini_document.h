// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// A line-preserving INI text: values are looked up and replaced by section and key (both
// matched without regard to ASCII case), and every line that is not replaced keeps its bytes
// and its line end. New lines get CR LF.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kal {

class IniDocument {
  public:
    explicit IniDocument(std::string_view bytes);

    // The value of the first such key in the first such section, blanks around it removed.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // Replaces the value of that key in place, or adds the key after the section's last
    // non-empty line, or adds the section at the end of the text.
    void setValue(std::string_view section, std::string_view key, std::string_view value);

    // Removes that key's line, if there is one.
    void removeValue(std::string_view section, std::string_view key);

    std::string bytes() const;

  private:
    struct Line {
        std::string text; // without the line end
        std::string end;  // "\r\n", "\n" or "" (last line without a line end)
    };
    struct Span {
        std::size_t header, end; // header line, first line after the section
    };
    std::optional<Span> findSection(std::string_view section) const;
    std::optional<std::size_t> findKey(const Span& span, std::string_view key) const;

    std::vector<Line> lines_;
};

} // namespace kal
