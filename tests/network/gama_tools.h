// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// GNU Gama's gama-local and its input schema, where this machine has them (CI builds them with
// ../shared/tools/gama-local.sh and puts gama-local on PATH); tests that need them skip, saying
// so, where they are missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace kaltest {

inline std::optional<std::string> commandPath(const std::string& name) {
    const std::string command = "command -v " + name + " 2>/dev/null";
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return std::nullopt;
    char line[4096] = {};
    const bool found = std::fgets(line, sizeof line, p) != nullptr;
    ::pclose(p);
    if (!found) return std::nullopt;
    std::string path = line;
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
        path.pop_back();
    return path.empty() ? std::nullopt : std::optional(path);
}

inline std::optional<std::string> gamaLocal() {
    return commandPath("gama-local");
}

// KALOVIRA_GAMA_XSD, else xml/gama-local.xsd of the source tree gama-local was built in.
inline std::optional<std::string> gamaSchema() {
    if (const char* env = std::getenv("KALOVIRA_GAMA_XSD"); env && *env) return std::string(env);
    const auto program = gamaLocal();
    if (!program) return std::nullopt;
    const auto xsd =
        std::filesystem::path(*program).parent_path().parent_path() / "xml" / "gama-local.xsd";
    if (std::filesystem::exists(xsd)) return xsd.string();
    return std::nullopt;
}

// The document at `path` against GNU Gama's schema with xmllint; says once why not where
// either is missing.
inline void expectValidGamaDocument(const std::string& path) {
    static const auto xmllint = commandPath("xmllint");
    static const auto schema = gamaSchema();
    if (!xmllint || !schema) {
        static bool said = false;
        if (!said)
            std::fprintf(stderr, "Gama documents not validated: %s\n",
                         !xmllint ? "xmllint is not on PATH"
                                  : "no gama-local.xsd (KALOVIRA_GAMA_XSD, or beside gama-local)");
        said = true;
        return;
    }
    const std::string command = "xmllint --noout --schema '" + *schema + "' '" + path + "' 2>&1";
    FILE* p = ::popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string said;
    char line[1024];
    while (std::fgets(line, sizeof line, p))
        said += line;
    EXPECT_EQ(::pclose(p), 0) << said;
}

} // namespace kaltest
