#pragma once

#include <QString>

#include <string>

namespace velmora::common {

// A file written under a temporary name beside its destination and moved over it only when
// complete: the destination holds its old content or the whole new one, never a part.
// Failures throw WorkbookError naming the destination.
class ReplacingFile {
public:
    // Creates the temporary file; refuses a destination that is a folder or a read-only file.
    explicit ReplacingFile(const QString& destination);
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    // Removes the temporary file unless it was committed.
    ~ReplacingFile();

    // Local path of the temporary file, for writers that open files by name.
    const std::string& temporaryPath() const { return temporary_; }
    // Flushes the written file to disk and puts it in place of the destination.
    void commit();

private:
    [[noreturn]] void fail(const QString& what, int error) const;

    QString destination_;
    std::string destinationPath_;
    std::string temporary_;
    bool committed_ = false;
};

}  // namespace velmora::common
