#pragma once

#include <string>
#include <string_view>

namespace dotshift::cli {

// Writes a file through a temporary file in the same folder, renamed over the target on Commit,
// so that a failure never leaves a half-written target: an existing one stays as it was.
class AtomicFileWriter {
public:
    // Throws std::system_error naming the failed step.
    explicit AtomicFileWriter(std::string target);
    ~AtomicFileWriter();

    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void Write(std::string_view bytes);
    void Commit();

private:
    std::string target_;
    std::string temp_;
    int fd_ = -1;
};

}  // namespace dotshift::cli
