#include "cli/command_list.h"
#include "editor/display_data.h"
#include "editor/station_reading.h"
#include "io/error.h"
#include "measurement/station_index.h"
#include "text/cp1252.h"

#include <ostream>

namespace kal::cli {

int runList(const ParsedArgs& args, Io& io) {
    IndexList index;
    std::string failure;
    try {
        BuildPIndex(args.positional(0), index);
    } catch (const KaloviraError& e) {
        failure = e.what();
    }
    for (const IndexEntry& e : index.entries())
        io.out << e.offset << '\t' << cp1252ToUtf8(e.text) << '\n';
    if (!failure.empty()) throw KaloviraError(failure);
    return 0;
}

int runShow(const ParsedArgs& args, Io& io) {
    EditorState st;
    st.AktFileName = args.positional(0);
    BuildPIndex(st.AktFileName, st.stationIndex);
    LiesStandpunkt(st, args.has("--offset") ? args.count("--offset") : 0);

    static const char* titles[StationFieldCount] = {
        "Standpunktwahl", "Standpunkt", "Code", "Druck", "t°C", "F", "EDM", "Tag",
        "Zeit",           "Bemerkung"};
    for (int f = FieldEditPS; f < StationFieldCount; ++f)
        io.out << titles[f] << '\t' << st.fields[static_cast<std::size_t>(f)] << '\n';
    io.out << '\n';
    for (int r = 0; r < st.grid.rowCount(); ++r) {
        const auto& row = st.grid.row(r);
        for (int c = 0; c < GridModel::kColumns; ++c) {
            if (c) io.out << '\t';
            io.out << row[static_cast<std::size_t>(c)];
        }
        io.out << '\n';
    }
    return 0;
}

} // namespace kal::cli
