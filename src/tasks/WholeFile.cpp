// SPDX-License-Identifier: GPL-3.0-or-later
#include "WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace WholeFile {

namespace {

// Reads a regular file completely into memory, or returns no bytes and the reason. The checks use
// the opened descriptor, not the path, so they concern the very file that is read. Failures leave
// through Refuse, and Fd closes the descriptor on every return.
Contents Refuse(Refusal refusal, std::string detail = {}) {
    Contents image;
    image.refusal = refusal;
    image.detail = std::move(detail);
    return image;
}

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

Contents Read(const std::string& path, size_t maxBytes) {
    if (path.empty()) return Refuse(Refusal::kNoPath);
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.Get() < 0) return Refuse(Refusal::kCannotOpen, std::strerror(errno));
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) return Refuse(Refusal::kCannotOpen, std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return Refuse(Refusal::kNotRegular);
    if (info.st_size == 0) return Refuse(Refusal::kEmpty);
    // A file of exactly maxBytes is still accepted.
    if (static_cast<uint64_t>(info.st_size) > maxBytes) return Refuse(Refusal::kTooBig);

    Contents image;
    image.bytes.resize(static_cast<size_t>(info.st_size));
    size_t got = 0;
    // read may deliver less than asked: of 100 bytes, a first 60 sets got to 60 and the next call
    // asks for 40.
    while (got < image.bytes.size()) {
        const ssize_t n = ::read(fd.Get(), image.bytes.data() + got, image.bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Refuse(Refusal::kReadFailed, std::strerror(errno));
        if (n == 0) return Refuse(Refusal::kChanged);  // shorter than it said
        got += static_cast<size_t>(n);
    }
    uint8_t more = 0;
    ssize_t extra;
    // Only 0, the end of the file, passes; a byte or a read error is refused as kChanged.
    while ((extra = ::read(fd.Get(), &more, 1)) < 0 && errno == EINTR) {
    }
    if (extra != 0) return Refuse(Refusal::kChanged);  // grew while it was read
    return image;
}

}  // namespace WholeFile
