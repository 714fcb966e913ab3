#include "cli/command_list.h"
#include "editor/display_data.h"
#include "editor/station_reading.h"
#include "measurement/station_index.h"
#include "text/cp1252.h"
#include "io/error.h"

#include <ostream>

namespace kal::cli {

int runList(const Args& args, Io& io) {
    const Command& self = commandNamed("list");
    if (args.size() != 1) return usageError(io, self, "genau eine Datei erwartet");
    IndexList index;
    std::string failure;
    try {
        BuildPIndex(args[0], index);
    } catch (const KaloviraError& e) {
        failure = e.what();
    }
    for (const IndexEntry& e : index.entries())
        io.out << e.offset << '\t' << cp1252ToUtf8(e.text) << '\n';
    if (!failure.empty()) throw KaloviraError(failure);
    return 0;
}

int runShow(const Args& args, Io& io) {
    FileAndOffset a;
    if (int status = parseFileAndOffset(args, io, commandNamed("show"), a)) return status;

    EditorState st;
    st.AktFileName = a.path;
    BuildPIndex(a.path, st.stationIndex);
    LiesStandpunkt(st, a.offset);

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
