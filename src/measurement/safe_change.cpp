#include "measurement/safe_change.h"

#include "measurement/byte_file.h"
#include "text/io_error.h"

namespace kal {

void applyBlockPatches(const std::string& path, const std::vector<BlockPatch>& patches) {
    ByteFile f(path);
    for (const BlockPatch& p : patches)
        if (p.offset > f.size() || p.bytes.size() > f.size() - p.offset)
            throw KaloviraError("Änderung bei Offset " + std::to_string(p.offset) +
                                " reicht über das Dateiende hinaus");
    for (const BlockPatch& p : patches) {
        f.seek(p.offset);
        f.write(p.bytes.data(), p.bytes.size());
    }
    f.sync();
    f.close();
}

} // namespace kal
