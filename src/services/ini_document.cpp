// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "services/ini_document.h"

namespace kal {

namespace {

// Splits an INI text into lines that each keep their own line end, so that joining them gives back
// the same bytes, and changes single lines in between. Lookups go from section to key: findSection
// gives a range of line indexes, findKey searches inside it, and value, setValue and removeValue
// build on both. The ranges are looked up anew on each call, since an inserted or removed line
// shifts them. Blanks, ASCII case and a byte order mark are passed over only when comparing; the
// stored lines keep them.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Returns a view into the caller's text, not a copy; a text of blanks alone becomes empty.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Only A to Z change, whatever the locale: bytes of umlauts must match exactly, so "Ä" and "ä"
// stay different names.
char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

// The line as the parser sees it: a UTF-8 byte order mark on the first line is not content.
std::string_view content(std::string_view text, bool first) {
    if (first && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return trim(text);
}

// The name of a section line "[name]", or nothing.
std::optional<std::string_view> sectionName(std::string_view line) {
    if (line.empty() || line.front() != '[') return std::nullopt;
    std::size_t close = line.find(']');
    // A "[" without "]" makes an ordinary line, which does not end the section before it.
    if (close == std::string_view::npos) return std::nullopt;
    // The count leaves out both brackets: in "[GAMA]" the "]" is at 5, so 4 characters are taken.
    // Text after the "]" is ignored, and "[]" is a section with an empty name.
    return trim(line.substr(1, close - 1));
}

// Expects a trimmed line. A ";" or "#" further along starts no comment and stays part of the
// value.
bool isComment(std::string_view line) {
    return !line.empty() && (line.front() == ';' || line.front() == '#');
}

} // namespace

IniDocument::IniDocument(std::string_view bytes) {
    while (!bytes.empty()) {
        // Each pass uses up at least one byte, so the loop ends. "a\nb" gives two lines, the
        // second without a line end; a text ending in "\n" gets no extra empty line.
        std::size_t nl = bytes.find('\n');
        Line line;
        if (nl == std::string_view::npos) {
            line.text = std::string(bytes);
            bytes = {};
        } else {
            std::string_view text = bytes.substr(0, nl);
            if (!text.empty() && text.back() == '\r') {
                text.remove_suffix(1);
                line.end = "\r\n";
            } else {
                line.end = "\n";
            }
            line.text = std::string(text);
            bytes.remove_prefix(nl + 1);
        }
        lines_.push_back(std::move(line));
    }
}

std::optional<IniDocument::Span> IniDocument::findSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        auto name = sectionName(content(lines_[i].text, i == 0));
        if (!name || !equalIgnoringCase(*name, section)) continue;
        std::size_t end = i + 1;
        while (end < lines_.size() && !sectionName(content(lines_[end].text, false)))
            ++end;
        return Span{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> IniDocument::findKey(const Span& span, std::string_view key) const {
    for (std::size_t i = span.header + 1; i < span.end; ++i) {
        std::string_view line = content(lines_[i].text, false);
        if (isComment(line)) continue;
        // The first "=" divides the line, so "A=b=c" is key A with the value "b=c".
        std::size_t eq = line.find('=');
        if (eq != std::string_view::npos && equalIgnoringCase(trim(line.substr(0, eq)), key))
            return i;
    }
    return std::nullopt;
}

std::optional<std::string> IniDocument::value(std::string_view section,
                                              std::string_view key) const {
    auto span = findSection(section);
    if (!span) return std::nullopt;
    auto at = findKey(*span, key);
    if (!at) return std::nullopt;
    // findKey returns only lines that hold a "=", so the find below succeeds. A key line always
    // follows a header and is never the first line, so no byte order mark can be in it.
    std::string_view line = lines_[*at].text;
    return std::string(trim(line.substr(line.find('=') + 1)));
}

void IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value) {
    auto span = findSection(section);
    if (span) {
        if (auto at = findKey(*span, key)) {
            std::string& text = lines_[*at].text;
            // Everything up to the "=" keeps its bytes, the blanks after it go: "Key = 5" set to 7
            // becomes "Key =7".
            text.erase(text.find('=') + 1);
            text += value;
            return;
        }
    }
    Line added{std::string(key) + "=" + std::string(value), "\r\n"};
    std::size_t insertAt;
    if (span) {
        // Empty lines that part this section from the next stay below the new key. With the header
        // on 2, keys on 3 and 4, an empty line on 5 and the next header on 6, the key goes in at
        // 5.
        insertAt = span->header + 1;
        for (std::size_t i = span->header + 1; i < span->end; ++i)
            if (!content(lines_[i].text, false).empty()) insertAt = i + 1;
    } else {
        // Without this the new header would run on in the last line and not be recognised as a
        // section.
        if (!lines_.empty() && lines_.back().end.empty()) lines_.back().end = "\r\n";
        lines_.push_back({"[" + std::string(section) + "]", "\r\n"});
        insertAt = lines_.size();
    }
    // The same for a key added after a last line that has no line end.
    if (insertAt > 0 && lines_[insertAt - 1].end.empty()) lines_[insertAt - 1].end = "\r\n";
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(added));
}

void IniDocument::removeValue(std::string_view section, std::string_view key) {
    auto span = findSection(section);
    if (!span) return;
    // Only the first matching line goes; the header stays even when the section is left without
    // keys.
    if (auto at = findKey(*span, key))
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*at));
}

std::string IniDocument::bytes() const {
    std::string out;
    for (const Line& l : lines_) {
        out += l.text;
        out += l.end;
    }
    return out;
}

} // namespace kal
