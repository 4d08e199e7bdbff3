// SPDX-License-Identifier: GPL-3.0-or-later
#include "FirmwareFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace FirmwareFile {

namespace {

// Loads a whole file into memory, or tells why it will not. Read opens the path, checks the type
// and size of what it opened, fills a buffer of exactly that size and then probes for one byte
// more. Each failed step returns at once through Refuse, so a refused Image carries a reason and
// no bytes. Describe turns either result into one line of text.
Image Refuse(Refusal refusal, std::string detail = {}) {
    Image image;
    image.refusal = refusal;
    image.detail = std::move(detail);
    return image;
}

// Closes the descriptor on every way out of Read. Copying is deleted because two owners would
// close the same number twice.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

Image Read(const std::string& path) {
    if (path.empty()) return Refuse(Refusal::kNoPath);
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.Get() < 0) return Refuse(Refusal::kCannotOpen, std::strerror(errno));
    struct stat info {};
    // Asks the descriptor rather than the path, so the checks and the reads concern the same file
    // even if the path is replaced meanwhile.
    if (::fstat(fd.Get(), &info) != 0) return Refuse(Refusal::kCannotOpen, std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return Refuse(Refusal::kNotRegular);
    if (info.st_size == 0) return Refuse(Refusal::kEmpty);
    // Exactly 1048576 bytes still pass. The check stands before the resize, so the limit also
    // bounds the allocation.
    if (static_cast<uint64_t>(info.st_size) > kMaxBytes) return Refuse(Refusal::kTooBig);

    Image image;
    image.bytes.resize(static_cast<size_t>(info.st_size));
    size_t got = 0;
    // read may deliver less than asked: of 1000 bytes, a first read of 600 sets got to 600 and the
    // next asks for 400 from there.
    while (got < image.bytes.size()) {
        const ssize_t n = ::read(fd.Get(), image.bytes.data() + got, image.bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Refuse(Refusal::kReadFailed, std::strerror(errno));
        if (n == 0) return Refuse(Refusal::kChanged);  // shorter than it said
        got += static_cast<size_t>(n);
    }
    uint8_t more = 0;
    ssize_t extra;
    while ((extra = ::read(fd.Get(), &more, 1)) < 0 && errno == EINTR) {
    }
    if (extra != 0) return Refuse(Refusal::kChanged);  // grew while it was read
    return image;
}

std::string Describe(const Image& image) {
    const std::string reason = image.detail.empty() ? std::string() : ": " + image.detail;
    switch (image.refusal) {
        case Refusal::kNone: return "Firmware file read: " + std::to_string(image.bytes.size()) + " bytes";
        case Refusal::kNoPath: return "No firmware file chosen";
        case Refusal::kCannotOpen: return "Cannot open the firmware file" + reason;
        case Refusal::kNotRegular: return "The firmware file is not a regular file (a folder, device or pipe)";
        case Refusal::kEmpty: return "The firmware file is empty";
        case Refusal::kTooBig: return "The firmware file is larger than 1 MiB";
        case Refusal::kReadFailed: return "Cannot read the firmware file" + reason;
        case Refusal::kChanged: return "The firmware file changed while it was read";
    }
    return {};
}

}  // namespace FirmwareFile
