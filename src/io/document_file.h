#pragma once
// A file the program writes whole for the user (an export): created empty and written from
// start to end. A failure of its own names it ("PATH: message"), and a document that was not
// closed is removed again: a half document would look complete to whoever opens it.
#include "io/error.h"
#include "io/new_file.h"

#include <optional>
#include <string>
#include <string_view>

namespace kal {

class DocumentFile {
  public:
    explicit DocumentFile(const std::string& path);
    ~DocumentFile();
    DocumentFile(const DocumentFile&) = delete;
    DocumentFile& operator=(const DocumentFile&) = delete;

    const std::string& path() const { return path_; }
    void write(std::string_view bytes);
    void close();

  private:
    std::string path_;
    std::optional<NewFile> file_;
    bool closed_ = false;
};

// The same failure, its message led by the file it concerns.
KaloviraError namingFile(const KaloviraError& e, const std::string& path);

} // namespace kal
