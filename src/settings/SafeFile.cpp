// SPDX-License-Identifier: GPL-3.0-or-later
#include "SafeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "RequestTexts.h"

namespace SafeFile {

namespace {

using UserText::Format;
using UserText::Pick;

// Puts a text under its final name by way of a temporary file in the same folder, since a rename
// swaps a name in one step only within one file system. Temporary writes and flushes the text, and
// both public functions start from the path it returns. Write then renames that file over the
// target, while WriteNew first claims a free name and renames over its own empty file. Failures
// come back as an error text in *why, so why must not be null.
std::string Reason(int error) { return std::strerror(error); }

long long Clock() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

// The text in a new temporary file in folder, flushed to the disk; its path, or none with *why.
std::optional<std::string> Temporary(const std::string& folder, const std::string& text, std::string* why) {
    // A name of its own, made with the user's usual permissions (not mkstemp's 0600).
    const std::string where = folder.empty() ? std::string(".") : folder;
    std::string path;
    int fd = -1;
    // O_EXCL makes open fail with EEXIST when the name exists, and the next n gives another name;
    // any other error would come back for every name, so it ends the loop.
    for (unsigned n = 0; fd < 0 && n < 100; ++n) {
        path = where + "/.vornak-" + std::to_string(::getpid()) + "-" + std::to_string(Clock()) + "-" +
               std::to_string(n) + ".tmp";
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        *why = Format(Pick(RequestTexts::kCannotWriteIn), where.c_str(), Reason(errno).c_str());
        return std::nullopt;
    }
    size_t done = 0;
    int error = 0;
    // One write may take only part of the text: if 4096 of 10000 bytes go out, the next call
    // starts at 4096 with 5904 left. EINTR changes neither done nor error, so the same piece is
    // tried again.
    while (done < text.size() && error == 0) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (n < 0 && errno != EINTR)
            error = errno;
        else if (n == 0)
            error = EIO;
    }
    // The flush must come before the caller's rename, or a crash could leave the final name on a
    // file whose data never reached the disk.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    // The descriptor is closed after a failure too, but the first error is the one reported.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        ::unlink(path.c_str());
        *why = Format(Pick(RequestTexts::kCannotWrite), Reason(error).c_str());
        return std::nullopt;
    }
    return path;
}

// A bare file name gives an empty folder, which Temporary turns into ".".
std::string FolderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

}  // namespace

bool Write(const std::string& path, const std::string& text, std::string* why) {
    auto temporary = Temporary(FolderOf(path), text, why);
    if (!temporary) return false;
    if (::rename(temporary->c_str(), path.c_str()) != 0) {
        *why = Format(Pick(RequestTexts::kCannotWrite), Reason(errno).c_str());
        ::unlink(temporary->c_str());
        return false;
    }
    return true;
}

std::optional<std::string> WriteNew(const std::string& folder, const std::string& stem, const std::string& ext,
                                    const std::string& text, std::string* why) {
    // Cleared because an empty *why after the loop means that all 999 names were taken, not that a
    // call failed.
    why->clear();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        *why = Format(Pick(RequestTexts::kCannotMakeFolder), folder.c_str(), ec.message().c_str());
        return std::nullopt;
    }
    auto temporary = Temporary(folder, text, why);
    if (!temporary) return std::nullopt;
    // The name is taken first (an empty file, made only while nobody has the name), then the
    // whole text replaces it: no other file is ever replaced.
    for (int n = 1; n < 1000; ++n) {
        // The first try is stem.ext, the second stem-2.ext, the last stem-999.ext.
        const std::string path = folder + "/" + stem + (n == 1 ? "" : "-" + std::to_string(n)) + "." + ext;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            *why = path + ": " + Reason(errno);
            break;
        }
        ::close(fd);
        // The rename replaces the empty file just made; if it fails, that file is removed as well,
        // so no empty backup stays behind.
        if (::rename(temporary->c_str(), path.c_str()) == 0) return path;
        *why = path + ": " + Reason(errno);
        ::unlink(path.c_str());
        break;
    }
    ::unlink(temporary->c_str());
    if (why->empty()) *why = Format(Pick(RequestTexts::kNoFreeName), stem.c_str(), ext.c_str(), folder.c_str());
    return std::nullopt;
}

}  // namespace SafeFile
