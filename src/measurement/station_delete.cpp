#include "measurement/station_delete.h"

#include "measurement/block_chain.h"
#include "measurement/byte_file.h"
#include "measurement/safe_change.h"
#include "text/io_error.h"

namespace kal {

void DeleteStandpunkt(const std::string& path, std::uint32_t istart) {
    ByteFile f(path);
    recoverBeforeChange(f);
    const BlockChain chain = walkCheckedChain(f);
    const std::ptrdiff_t at = chain.find(istart);
    if (at < 0) throw KaloviraError(notABlockMessage(istart));
    const auto i = static_cast<std::size_t>(at);
    const std::uint32_t length = chain.length(i);
    const std::uint64_t size = f.size();
    changeSafely(f, {{istart, size - istart}}, [&] {
        moveBlocksDown(f, chain, i + 1, length);
        f.truncate(size - length);
    });
    f.close();
}

} // namespace kal
