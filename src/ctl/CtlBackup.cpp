// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlBackup.h"

#include "BackupFile.h"
#include "CtlCommands.h"
#include "SafeFile.h"
#include "SettingsRestore.h"
#include "WholeFile.h"

namespace CtlBackup {

using nlohmann::json;

namespace {

constexpr size_t kMaxBackupBytes = 64 * 1024;  // a backup is about 1 KiB

}  // namespace

// Reads the servo's settings first and touches the file only once they are all there, so a servo
// that fails to answer leaves an existing file at that path as it was.
int Backup(CtlContext& ctx, const std::vector<std::string>& args) {
    auto id = CtlContext::ParseId(args[0]);
    if (!id) return ctx.output.Error(kExitUsage, "not a servo ID (0..253): " + args[0]);
    int exit = kExitOk;
    auto read = SettingsRestore::Read(ctx.requests, *id, ctx.Reporter(&exit));
    // The reporter holds a pointer to exit and has the problem's code put there, so nothing more
    // is printed here.
    if (!read) return exit;
    const BackupFile::Backup& backup = *read;
    std::string why;
    // A file that cannot be written counts as a usage error, like a wrong argument, and the line
    // carries the reason from SafeFile.
    if (!SafeFile::Write(args[1], BackupFile::ToJson(backup), &why)) return ctx.output.Error(kExitUsage, args[1] + ": " + why);
    ctx.output.Result("ID " + std::to_string(*id) + " backed up to " + args[1] + " (" +
                          std::to_string(backup.registers.size()) + " registers)",
                      json{{"id", *id}, {"file", args[1]}, {"registers", backup.registers.size()},
                           {"model", backup.model}, {"firmware", backup.firmware}});
    return exit;
}

// Looks only at the file, args[1]; the servo ID in args[0] is checked by Restore. Each refusal
// becomes one line that ends in "; nothing written", and inputs.backup is filled only when the
// file parses.
int CheckRestore(const CtlOptions&, const std::vector<std::string>& args, CtlInputs& inputs, CtlOutput& output) {
    const std::string& path = args[1];
    const WholeFile::Contents file = WholeFile::Read(path, kMaxBackupBytes);
    // The detail is optional: with one the line reads "FILE: cannot open the file: DETAIL; nothing
    // written", without one the colon before it goes too.
    const std::string reason = file.detail.empty() ? std::string() : ": " + file.detail;
    const std::string nothing = "; nothing written";
    switch (file.refusal) {
        case WholeFile::Refusal::kNone: break;
        case WholeFile::Refusal::kNoPath:
        case WholeFile::Refusal::kCannotOpen: return output.Error(kExitUsage, path + ": cannot open the file" + reason + nothing);
        case WholeFile::Refusal::kNotRegular:
            return output.Error(kExitUsage, path + ": not a regular file (a folder, device or pipe)" + nothing);
        case WholeFile::Refusal::kEmpty: return output.Error(kExitUsage, path + ": empty, not a backup" + nothing);
        case WholeFile::Refusal::kTooBig:
            return output.Error(kExitUsage, path + ": larger than 64 KiB, not a backup" + nothing);
        case WholeFile::Refusal::kReadFailed:
        // A file that changed while it was read is refused like a failed read, since its bytes may
        // mix two states.
        case WholeFile::Refusal::kChanged: return output.Error(kExitUsage, path + ": cannot read the file" + reason + nothing);
    }
    std::string why;
    // Parse returns none for content that is no valid backup and puts the reason in why, which the
    // next line prints after the path.
    inputs.backup = BackupFile::Parse(std::string(file.bytes.begin(), file.bytes.end()), &why);
    if (!inputs.backup) return output.Error(kExitUsage, path + ": " + why + nothing);
    return kExitOk;
}

int Restore(CtlContext& ctx, const std::vector<std::string>& args) {
    auto id = CtlContext::ParseId(args[0]);
    if (!id) return ctx.output.Error(kExitUsage, "not a servo ID (0..253): " + args[0]);
    const std::optional<BackupFile::Backup>& backup = ctx.inputs.backup;
    // Restore depends on CheckRestore having filled the inputs; if it has not, the command ends
    // here before any request goes out.
    if (!backup) return ctx.output.Error(kExitUsage, args[1] + ": not read");

    int exit = kExitOk;
    // Handed to the restore so that it can move the port when the servo's baud rate changes; the
    // later requests then run at the new rate on the same bus.
    const auto reopen = [&ctx](uint32_t rate, std::string* why) { return ctx.bus.Reopen(rate, why); };
    const SettingsRestore::Outcome outcome =
        SettingsRestore::Restore(ctx.requests, *id, *backup, {}, reopen, ctx.WriteReporter(&exit));
    using Result = SettingsRestore::Outcome::Result;
    // Four results end the command here with their own exit code. Differs and Restored go on to
    // the lines below, where the list of differences decides between them.
    switch (outcome.result) {
        case Result::OtherModel:
            return ctx.output.Error(kExitUsage, args[1] + ": " + outcome.text + "; nothing written");
        case Result::IdInUse:
            return ctx.output.Error(kExitUsage, outcome.text);
        case Result::Failed:
            // An empty text means there is nothing to add to what the reporter has already said,
            // so its exit code is passed on. Otherwise the code follows from how the writes ended.
            return outcome.text.empty() ? exit : ctx.output.Error(CtlContext::ExitFor(outcome.writes), outcome.text);
        case Result::NotCompared:
            return ctx.output.Error(kExitVerify, outcome.text);
        case Result::Differs:
        case Result::Restored:
            break;
    }
    // These lines name outcome.id, not the ID given on the command line, because the restore may
    // have written another ID to the servo.
    for (const SettingsRestore::Difference& d : outcome.differences)
        ctx.output.Result(d.name + " differs: backup " + std::to_string(d.backup) + ", servo " + std::to_string(d.servo),
                          json{{"id", outcome.id}, {"name", d.name}, {"backup", d.backup}, {"servo", d.servo}});
    // Another firmware is only worth a note: it does not change the exit code, and it is printed
    // before the differences it may help to explain.
    if (outcome.firmware && backup->firmware != *outcome.firmware)
        ctx.output.Note("note: the backup is of firmware " + std::to_string(backup->firmware) + ", the servo has " +
                        std::to_string(*outcome.firmware));
    // Comes after the loop, so every differing register has been named before the command fails
    // with the count.
    if (!outcome.differences.empty())
        return ctx.output.Error(kExitVerify,
                                std::to_string(outcome.differences.size()) + " registers differ after the restore");
    // The rate is asked from the bus now, after any reopening, so it is the one at which the servo
    // was last read.
    ctx.output.Result("ID " + std::to_string(outcome.id) + " restored from " + args[1] + " at " +
                          std::to_string(ctx.bus.Rate()) + " baud; every register reads back equal",
                      json{{"id", outcome.id}, {"file", args[1]}, {"rate", ctx.bus.Rate()}, {"restored", true}});
    return exit;
}

}  // namespace CtlBackup
