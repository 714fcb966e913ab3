// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Helpers of the BEB tests: run a writer into a temporary file and get its lines back.
#include "io/text_file_writer.h"
#include "measurement/records.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace bebtest {

// Splits CR LF lines; every line, the last one included, must end in CR LF and hold no
// other CR or LF.
inline std::vector<std::string> crLfLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t lf = bytes.find('\n', start);
        if (lf == std::string::npos || lf == start || bytes[lf - 1] != '\r') {
            ADD_FAILURE() << "line without CR LF at byte " << start;
            break;
        }
        std::string line = bytes.substr(start, lf - 1 - start);
        EXPECT_EQ(line.find('\r'), std::string::npos) << line;
        lines.push_back(line);
        start = lf + 1;
    }
    return lines;
}

inline std::vector<std::string>
writtenLines(const std::function<void(kal::TextFileWriter&)>& write) {
    kaltest::TempDir dir;
    const std::string path = dir.path("out.BEB").string();
    {
        kal::TextFileWriter out(path, kal::TextFileWriter::Mode::Create);
        write(out);
        out.close();
    }
    return crLfLines(kaltest::readFile(path));
}

inline kal::TZielpunkt target(const std::string& name, const std::string& remark = {}) {
    kal::TZielpunkt t;
    kal::setFieldText(t.sNr, name);
    kal::setFieldText(t.sBem, remark);
    t.dHz1 = t.dHz2 = -1;
    return t;
}

} // namespace bebtest
