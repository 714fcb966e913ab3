#pragma once
// A file created (or emptied) for writing from start to end, through a buffer; every call is
// checked and asks the fault hook, a failure throws KaloviraError. The destructor closes a
// file left open without flushing: a file abandoned on a failure is not completed.
#include <cstdint>
#include <string>
#include <string_view>

namespace kal {

class NewFile {
  public:
    // `mode`: permission bits of a file that does not exist yet (the umask applies).
    explicit NewFile(const std::string& path, unsigned mode = 0666);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    const std::string& path() const { return path_; }
    // Bytes written so far, buffered ones included.
    std::uint64_t size() const { return written_ + buffer_.size(); }

    void write(std::string_view bytes);
    void flush();
    // Flushes and makes the contents durable.
    void sync();
    void close();

  private:
    void writeAll(std::string_view bytes);
    static constexpr std::size_t kFlushAt = 1 << 20;
    std::string path_;
    int fd_ = -1;
    std::uint64_t written_ = 0;
    std::string buffer_;
};

} // namespace kal
