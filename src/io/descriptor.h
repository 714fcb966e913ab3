#pragma once
// The checked calls on an open file descriptor that every writer shares; each asks the fault
// hook first, and a failure throws KaloviraError with the errno.
#include <cstddef>
#include <string_view>

namespace kal {

// Writes all of `bytes`, retrying after a signal; `done` counts the bytes written, also when a
// failure throws.
void writeFully(int fd, std::string_view bytes, std::size_t& done);
// Makes what was written durable.
void syncDescriptor(int fd);
// Closes `fd` (if open) and sets it to -1 before a failure of the close throws.
void closeDescriptor(int& fd);

} // namespace kal
