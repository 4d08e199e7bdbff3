// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortAccess.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "SerialTexts.h"

namespace PortAccess {

namespace {

// Explains in one line why a device cannot be opened for reading and writing, or gives an empty
// string when it can. WhyNot asks the kernel first and gathers facts only after a refusal; Decide
// then chooses from those facts alone. It compares the groups the process holds with those the
// account has now, which tells a missing membership from one that waits for a new login.
bool Has(const std::vector<gid_t>& groups, gid_t group) {
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

std::string OwnerName(uid_t uid) {
    const passwd* entry = ::getpwuid(uid);
    return entry ? entry->pw_name : std::to_string(uid);
}

std::string GroupName(gid_t gid) {
    const group* entry = ::getgrgid(gid);
    return entry ? entry->gr_name : std::to_string(gid);
}

Facts ProcessFacts(const struct stat& info) {
    Facts facts;
    facts.owner = info.st_uid;
    facts.group = info.st_gid;
    facts.mode = info.st_mode;
    facts.ownerName = OwnerName(info.st_uid);
    facts.groupName = GroupName(info.st_gid);
    facts.user = ::geteuid();
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        facts.processGroups.resize(static_cast<size_t>(count));
        // Keeps just the entries getgroups filled in; a failure (-1) leaves none.
        facts.processGroups.resize(static_cast<size_t>(std::max(0, ::getgroups(count, facts.processGroups.data()))));
    }
    // POSIX leaves open whether getgroups includes the effective group; a duplicate does not
    // disturb the lookup.
    facts.processGroups.push_back(::getegid());
    if (const passwd* account = ::getpwuid(facts.user)) {
        int accountCount = 64;
        facts.accountGroups.resize(static_cast<size_t>(accountCount));
        // With 70 groups the call returns a negative value and sets accountCount to 70, the size
        // for the second try.
        if (::getgrouplist(account->pw_name, account->pw_gid, facts.accountGroups.data(), &accountCount) < 0) {
            facts.accountGroups.resize(static_cast<size_t>(accountCount));
            ::getgrouplist(account->pw_name, account->pw_gid, facts.accountGroups.data(), &accountCount);
        }
        facts.accountGroups.resize(static_cast<size_t>(std::max(0, accountCount)));
    }
    return facts;
}

}  // namespace

std::string Decide(const Facts& facts) {
    using namespace SerialTexts;
    // Must come before the test for root: the facts WhyNot builds for a missing device keep user
    // at 0.
    if (!facts.exists) return UserText::Pick(kNoSuchDevice);
    if (facts.user == 0) return {};
    // Both bits are needed: with mode 0640 the group may read but not write, so groupMay is false.
    const bool ownerMay = (facts.mode & (S_IRUSR | S_IWUSR)) == (S_IRUSR | S_IWUSR);
    const bool groupMay = (facts.mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    const bool othersMay = (facts.mode & (S_IROTH | S_IWOTH)) == (S_IROTH | S_IWOTH);
    if (othersMay || (ownerMay && facts.owner == facts.user) || (groupMay && Has(facts.processGroups, facts.group)))
        return {};
    if (groupMay) {
        const char* group = facts.groupName.c_str();
        return Has(facts.accountGroups, facts.group) ? UserText::Format(kGroupNotYetActive, group)
                                                     : UserText::Format(kJoinGroup, group);
    }
    if (ownerMay) return UserText::Format(kOwnerOnly, facts.ownerName.c_str());
    return UserText::Pick(kNoPermission);
}

std::string WhyNot(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        Facts missing;
        missing.exists = false;
        return Decide(missing);
    }
    if (::access(path.c_str(), R_OK | W_OK) == 0) return {};
    const std::string why = Decide(ProcessFacts(info));
    // The kernel has already refused here, so facts that seem to allow access must not turn into
    // an empty answer, which means permitted.
    return why.empty() ? UserText::Pick(SerialTexts::kNoPermission) : why;
}

}  // namespace PortAccess
