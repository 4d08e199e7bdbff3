// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated boot loader hearing arbitrary bytes, as it is and with its third block muted. It
// answers with at most one byte — 'C' to a download request, ACK or NAK; EOT ends the session with
// ACK, and the image it keeps then is whole 128-byte blocks, parsed as the servo parses it. After
// the end a new session starts, as after the next BOOT.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "CSimBootLoader.h"
#include "FuzzCheck.h"
#include "SimFirmwareImage.h"

namespace {

void Hear(CSimBootLoader& loader, uint8_t byte) {
    const std::vector<uint8_t> answer = loader.OnByte(byte);
    FUZZ_CHECK(answer.size() <= 1);
    if (!answer.empty())
        FUZZ_CHECK(answer[0] == CSimBootLoader::kReady || answer[0] == CSimBootLoader::kAck ||
                   answer[0] == CSimBootLoader::kNak);
    if (!loader.Finished()) return;
    FUZZ_CHECK(answer.size() == 1 && answer[0] == CSimBootLoader::kAck && byte == CSimBootLoader::kEot);
    FUZZ_CHECK(loader.KeptImage().size() % SimFirmwareImage::kBlockSize == 0);
    (void)SimFirmwareImage::Parse(loader.KeptImage());
    loader.Enter();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CSimBootLoader loader, muted(3);
    loader.Enter();
    muted.Enter();
    for (size_t i = 0; i < size; ++i) {
        Hear(loader, data[i]);
        Hear(muted, data[i]);
    }
    return 0;
}
