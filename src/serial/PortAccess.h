// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Whether this user may open a serial device for reading and writing, and if not, why and what
// fixes it: on Debian serial adapters belong to the group dialout, which a new user is not in, and
// a group joined takes effect only at the next login.
namespace PortAccess {

// What the decision rests on.
struct Facts {
    bool exists = true;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    std::string ownerName, groupName;
    uid_t user = 0;
    std::vector<gid_t> processGroups;  // the groups this process has (getgroups, getegid)
    std::vector<gid_t> accountGroups;  // the groups the account is in now (getgrouplist)
};

// Empty when the facts let the user read and write the device; else one line: why not, and the
// fix ("only for the group dialout: add yourself with `sudo usermod -aG dialout $USER`, then log
// out and in again").
std::string Decide(const Facts& facts);

// The same for this process and the device at path (also allowed by an access control list, as
// logind grants the seat's user).
std::string WhyNot(const std::string& path);

}  // namespace PortAccess
