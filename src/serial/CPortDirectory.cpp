// SPDX-License-Identifier: GPL-3.0-or-later
#include "CPortDirectory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// Empty when the folder is missing or a real folder of this user that only the user may write to.
std::string PrivateFolderProblem(const std::string& path) {
    struct stat st {};
    // lstat judges a symlink itself, not the folder it leads to. A missing folder is no problem,
    // since Create can still make it; another error is reported as one.
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? std::string() : path + ": " + std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return path + " is not a folder (a link or a file)";
    if (st.st_uid != ::geteuid()) return path + " belongs to another user";
    // Only write permission counts: mode 0755 passes, 0775 does not.
    if (st.st_mode & (S_IWGRP | S_IWOTH)) return path + " may be written by others";
    return {};
}

}  // namespace

CPortDirectory::CPortDirectory(std::string path) : m_path(std::move(path)) {}

CPortDirectory CPortDirectory::Default() {
    // A variable that is set but empty counts as unset, here and for the runtime folder.
    if (const char* dir = std::getenv("VORNAK_PORT_DIR"); dir && *dir) return CPortDirectory(dir);
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run)
        return CPortDirectory(std::string(run) + "/vornak/ports");
    return Fallback("/tmp");
}

CPortDirectory CPortDirectory::Fallback(const std::string& tempFolder) {
    CPortDirectory directory(tempFolder + "/vornak-" + std::to_string(::getuid()) + "/ports");
    directory.m_privateBase = tempFolder + "/vornak-" + std::to_string(::getuid());
    return directory;
}

std::string CPortDirectory::Problem() const {
    // An empty base marks a folder that is used unchecked.
    if (m_privateBase.empty()) return {};
    // The outer folder comes first: whoever can write to it could replace the ports folder inside.
    if (std::string problem = PrivateFolderProblem(m_privateBase); !problem.empty()) return problem;
    return PrivateFolderProblem(m_path);
}

bool CPortDirectory::Create() const {
    if (m_privateBase.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(m_path, ec);
        // Hands the error code on through errno, as the mkdir branch does.
        errno = ec.value();
        return !ec;
    }
    // Made before they are checked: a folder someone else made first fails the check.
    for (const std::string& folder : {m_privateBase, m_path})
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    // mkdir makes one level at a time, hence the base before the ports folder. One that already
    // existed is accepted there, so its type, owner and mode are judged here.
    if (!Problem().empty()) {
        // Problem gives only a text, so the errno promised to callers is set by hand.
        errno = EPERM;
        return false;
    }
    return true;
}
