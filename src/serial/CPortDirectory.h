// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The folder that holds the COMn links. A folder the user names ($VORNAK_PORT_DIR) or one in the
// user's runtime folder ($XDG_RUNTIME_DIR/vornak/ports) is used as it is. The fallback in the
// shared temporary folder, <tmp>/vornak-<uid>/ports, is used only while both it and
// <tmp>/vornak-<uid> are real folders (not symlinks) of this user that no one else may write to:
// anyone else could otherwise plant links that send COM n to a device of their choosing, or
// remove the simulator's.
class CPortDirectory {
public:
    // A folder used as it is.
    CPortDirectory(std::string path);
    CPortDirectory(const char* path) : CPortDirectory(std::string(path)) {}

    // The folder of the environment, as described above.
    static CPortDirectory Default();
    // The checked fallback under tempFolder ("/tmp" outside tests).
    static CPortDirectory Fallback(const std::string& tempFolder);

    const std::string& Path() const { return m_path; }
    // Empty when the folder may be used (a fallback that does not exist yet included); otherwise
    // why not ("/tmp/vornak-1000 may be written by others").
    std::string Problem() const;
    // Makes the folder where it is missing (a fallback with mode 0700). False with errno set,
    // EPERM when the fallback is not private to this user.
    bool Create() const;

private:
    std::string m_path;
    std::string m_privateBase;  // the fallback's <tmp>/vornak-<uid>; empty for other folders
};
