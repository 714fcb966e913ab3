#pragma once
// Single-byte text files with CR LF line ends, written through a buffer; every call checked.
#include <string>
#include <string_view>

namespace kal {

class TextFileWriter {
  public:
    enum class Mode { Create, Append };
    TextFileWriter(const std::string& path, Mode mode);
    ~TextFileWriter();
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    // Appends the bytes and CR LF.
    void writeLine(std::string_view bytes);
    // Direct access to the pending buffer for hot paths: append bytes, then call lineDone().
    std::string& buffer() { return buffer_; }
    void lineDone() {
        buffer_ += "\r\n";
        if (buffer_.size() >= kFlushAt) flush();
    }
    void flush();
    // Flushes and makes the contents durable.
    void sync();
    void close();
    // Closes without writing what is still buffered.
    void discard();

  private:
    static constexpr std::size_t kFlushAt = 1 << 16;
    int fd_ = -1;
    std::string buffer_;
};

} // namespace kal
