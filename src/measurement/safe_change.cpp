// Plain stand-in: writes the patches in place, without a journal. Replaced by the crash-safe
// implementation of the same declaration.
#include "measurement/safe_change.h"

#include "measurement/byte_file.h"
#include "text/io_error.h"

namespace kal {

void applyBlockPatches(const std::string& path, const std::vector<BlockPatch>& patches) {
    if (patches.empty()) return;
    ByteFile f(path);
    // A patch reaching past the end would grow the file instead of changing a block.
    for (const BlockPatch& p : patches)
        if (p.offset + p.bytes.size() > f.size()) throwReadPastEnd();
    for (const BlockPatch& p : patches) {
        f.seek(p.offset);
        f.write(p.bytes.data(), p.bytes.size());
    }
    f.sync();
    f.close();
}

} // namespace kal
