#include "beb/export_run.h"
#include "cli/command_list.h"
#include "editor/editor_state.h"
#include "io/error.h"

#include <ostream>

namespace kal::cli {

namespace {

// "\rDATEI: 42 %" on a terminal, redrawn only when the percentage changes.
class ProgressLine {
  public:
    ProgressLine(std::ostream& err, const std::string& path) : err_(err), path_(path) {}
    void show(std::uint64_t done, std::uint64_t total) {
        int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
        if (percent == shown_) return;
        shown_ = percent;
        err_ << '\r' << path_ << ": " << percent << " %" << std::flush;
        drawn_ = true;
    }
    void clear() {
        if (!drawn_) return;
        err_ << '\r' << std::string(path_.size() + 8, ' ') << '\r' << std::flush;
        drawn_ = false;
    }

  private:
    std::ostream& err_;
    const std::string& path_;
    int shown_ = -1;
    bool drawn_ = false;
};

} // namespace

int runExport(const Args& args, Io& io) {
    const Command* self = nullptr;
    for (const Command& c : commands())
        if (std::string(c.name) == "export") self = &c;
    if (args.empty()) return usageError(io, *self, "Datei fehlt");

    const std::uint32_t iVersion = EditorState{}.iVersion;
    bool anyFailed = false;
    for (const std::string& path : args) {
        // Each file gets a fresh working record, as if opened on its own.
        TStandpunkt PS{};
        TZielpunkte PZ{};
        std::uint32_t iVer = 0;
        ProgressLine line(io.err, path);
        ExportProgress progress;
        if (io.errIsTerminal)
            progress = [&line](std::uint64_t done, std::uint64_t total) { line.show(done, total); };
        try {
            ExportResult r = KaloviraInBEB(path, iVersion, PS, PZ, iVer, progress);
            line.clear();
            io.out << r.bebPath << '\n';
        } catch (const KaloviraError& e) {
            line.clear();
            io.err << path << ": " << e.what() << '\n';
            anyFailed = true;
        }
    }
    return anyFailed ? 1 : 0;
}

} // namespace kal::cli
