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

// Path with its last three characters replaced (TEST.BIN -> TEST.BEB).
std::string replaceLastThree(const std::string& path, std::string_view by);
// A file derived from a measurement file, beside it: the last three characters of its name
// replaced (TEST.BIN -> TEST.BEB), or the ending appended to a name shorter than that.
std::string derivedPath(const std::string& path, std::string_view ending);
// The text after the last directory separator ('/' or '\\') or drive colon ("C:").
std::string_view fileNamePart(std::string_view path);

} // namespace kal
