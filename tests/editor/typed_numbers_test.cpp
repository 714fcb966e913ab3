// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// What a surveyor types into number fields and cells: a value is stored and shown as the file
// will hold it; anything else (a decimal comma, letters, an overflow, a lone sign) is shown as
// typed, marked, never stored, and no save goes through while it is there.
#include "editor/display_data.h"
#include "editor/editor.h"
#include "editor_session.h"
#include "services/typed_numbers.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kal;
using namespace kaltest;

namespace {

// Station S (Druck 1013.25, F 1.5) with targets T1 (DI 101, Exz 0.05) and T2.
BinBuilder station() {
    StationSpec s = simpleStation("S", 2);
    s.targets[0].exz = 0.05;
    return BinBuilder().station(s);
}

constexpr std::size_t kTarget1 = 104 + 20; // the numbers of target 1 in the file, 8 bytes each

struct Place {
    const char* name;  // as a refusal names it
    bool stationField; // else a cell of target 1
    int fieldOrColumn;
    double asRead;
    std::function<double(const EditorState&)> value;
    std::size_t inFile;
    const char* shownFor1_5; // what the place shows after "1.5"
};

const Place kPlaces[] = {
    {"Druck", true, FieldEditPSDruck, 1013.25,
     [](const EditorState& st) { return st.PS.dLuftDruck; }, 32, "1.5"},
    {"F", true, FieldEditFernrohr, 1.5, [](const EditorState& st) { return st.PS.dFernrohr; }, 48,
     "1.5"},
    {"Zielpunkt T1, DI", false, 8, 101.0, [](const EditorState& st) { return st.PZ[0].dDist; },
     kTarget1 + std::size_t{8} * 12, "    1.500"},
    {"Zielpunkt T1, Exz", false, 9, 0.05, [](const EditorState& st) { return st.PZ[0].dExz; },
     kTarget1 + std::size_t{8} * 13, "  1.500"},
};

struct Typed {
    const char* text;
    bool refused;
    const char* why; // part of the reason
    double stored;   // when not refused
};

const Typed kTexts[] = {
    {"1011,5", true, "das Dezimalzeichen ist der Punkt", 0},
    {"12a", true, "ist keine Zahl", 0},
    {"1e400", true, "zu groß", 0},
    {"-", true, "ist keine Zahl", 0},
    {"", false, "", 0}, // nothing: absent, as the file says with 0
    {"1.5", false, "", 1.5},
};

void type(EditorSession& s, const Place& p, const std::string& text) {
    if (p.stationField)
        s.ed.stationFieldEdited(static_cast<StationField>(p.fieldOrColumn), text);
    else
        s.ed.StringGrid1SetEditText(p.fieldOrColumn, 1, text);
}

std::string shown(EditorSession& s, const Place& p) {
    return p.stationField ? s.st().fields[static_cast<std::size_t>(p.fieldOrColumn)]
                          : gridCellText(s.st(), 1, p.fieldOrColumn);
}

std::string problem(EditorSession& s, const Place& p) {
    return p.stationField ? stationFieldProblem(s.st(), static_cast<StationField>(p.fieldOrColumn))
                          : gridCellProblem(s.st(), 1, p.fieldOrColumn);
}

} // namespace

TEST(TypedNumbers, AreStoredOnlyAsValuesAndASaveIsRefusedWhileOneIsNot) {
    for (const Place& p : kPlaces)
        for (const Typed& t : kTexts) {
            SCOPED_TRACE(std::string(p.name) + " <- \"" + t.text + "\"");
            EditorSession s(station());
            s.ed.ToolButton5Click(true);
            const std::string before = s.file();
            type(s, p, t.text);
            if (t.refused) {
                EXPECT_EQ(shown(s, p), t.text); // as typed, marked
                EXPECT_NE(problem(s, p).find(t.why), std::string::npos) << problem(s, p);
                EXPECT_EQ(p.value(s.st()), p.asRead);
                EXPECT_EQ(s.ed.statusText().rfind(std::string(p.name) + ": ", 0), 0u)
                    << s.ed.statusText();
            } else {
                EXPECT_EQ(problem(s, p), "");
                EXPECT_EQ(p.value(s.st()), t.stored);
                if (t.stored != 0) {
                    EXPECT_EQ(shown(s, p), p.shownFor1_5);
                }
            }
            EXPECT_TRUE(s.st().userEdited);

            s.ed.ToolButton6Click();
            if (t.refused) {
                EXPECT_EQ(s.file(), before);
                ASSERT_EQ(s.ui.errors.size(), 1u);
                EXPECT_NE(s.ui.errors[0].find(std::string(p.name) + ": „" + t.text + "“"),
                          std::string::npos)
                    << s.ui.errors[0];
                EXPECT_TRUE(s.st().userEdited);
            } else {
                EXPECT_TRUE(s.ui.errors.empty());
                EXPECT_EQ(f64At(s.file(), p.inFile), t.stored);
            }
        }
}

// Typing 1011,5 passes through 1011 and 1011, on its way: neither part is kept, and the
// point that mends the text stores the whole value.
TEST(TypedNumbers, APartOfARefusedTextIsNeverKept) {
    EditorSession s(station());
    s.ed.ToolButton5Click(true);
    std::string text;
    for (char c : std::string("1011,5")) {
        text += c;
        s.ed.stationFieldEdited(FieldEditPSDruck, text);
    }
    EXPECT_EQ(s.st().PS.dLuftDruck, 1013.25);
    s.ed.stationFieldEdited(FieldEditPSDruck, "1011.5");
    EXPECT_EQ(s.st().PS.dLuftDruck, 1011.5);
    EXPECT_TRUE(s.st().fieldProblems[FieldEditPSDruck].empty());
    EXPECT_EQ(s.ed.statusText(), "Standpunkt 1 von 1"); // the reason went with the mark
    s.ed.ToolButton6Click();
    EXPECT_EQ(f64At(s.file(), 32), 1011.5);
}

// A refused text in a cell goes with its row: deleting another target moves it up, and the
// deletion (which saves at once) is refused before its question while it is elsewhere.
TEST(TypedNumbers, ARefusedCellKeepsItsTargetAndStopsADeletionThatWouldSave) {
    EditorSession s(station());
    s.ed.ToolButton5Click(true);
    s.ed.StringGrid1SetEditText(8, 2, "266,5"); // DI of T2
    s.ed.StringGrid1SelectCell(0, 1);
    s.ed.LoeschenClick();
    EXPECT_TRUE(s.ui.questions.empty());
    ASSERT_EQ(s.ui.errors.size(), 1u);
    EXPECT_NE(s.ui.errors[0].find("Zielpunkt T2, DI: „266,5“"), std::string::npos);

    s.ed.StringGrid1SetEditText(8, 2, "266.5");
    s.ed.StringGrid1SetEditText(9, 2, "x"); // Exz of T2
    s.ed.StringGrid1SelectCell(0, 2);
    s.ui.answers = {true};
    s.ed.LoeschenClick(); // the refused text goes with its row
    EXPECT_EQ(s.ui.errors.size(), 1u);
    EXPECT_EQ(u32At(s.file(), 28), 1u);
}

TEST(TypedNumbers, Codes) {
    struct {
        const char* text;
        bool valid;
        std::uint32_t value;
    } cases[] = {
        {"7", true, 7},
        {" 12 ", true, 12},
        {"-1", true, 4294967295u},
        {"4294967295", true, 4294967295u}, // as the field shows the code of -1
        {"-2147483648", true, 2147483648u},
        {"$FF", true, 255},
        {"0x1f", true, 31},
        {"", true, 0},
        {"4294967296", false, 0},
        {"-2147483649", false, 0},
        {"12a", false, 0},
        {"1.5", false, 0},
        {"-", false, 0},
        {"0x", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TypedCode code = typedCode(c.text);
        EXPECT_EQ(code.valid, c.valid);
        if (c.valid) {
            EXPECT_EQ(code.value, c.value);
        }
        EXPECT_EQ(code.problem.empty(), c.valid);
    }
}
