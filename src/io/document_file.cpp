#include "io/document_file.h"

#include "io/file_ops.h"

namespace kal {

KaloviraError namingFile(const KaloviraError& e, const std::string& path) {
    return KaloviraError(path + ": " + e.what(), e.kind(), e.errnoValue(), e.offset());
}

DocumentFile::DocumentFile(const std::string& path) : path_(path) {
    try {
        file_.emplace(path);
    } catch (const KaloviraError& e) {
        throw namingFile(e, path_);
    }
}

DocumentFile::~DocumentFile() {
    if (closed_ || !file_) return;
    file_.reset();
    try {
        removeFile(path_);
    } catch (const KaloviraError&) {
    }
}

void DocumentFile::write(std::string_view bytes) {
    try {
        file_->write(bytes);
    } catch (const KaloviraError& e) {
        throw namingFile(e, path_);
    }
}

void DocumentFile::close() {
    try {
        file_->close();
    } catch (const KaloviraError& e) {
        throw namingFile(e, path_);
    }
    closed_ = true;
}

} // namespace kal
