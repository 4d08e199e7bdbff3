// SPDX-License-Identifier: GPL-3.0-or-later
// make_sim_firmware: writes a simulated firmware image (see src/sim/SimFirmwareImage.h) that the
// simulated servos accept: after an upload they report the image's model code and version.
//
//   make_sim_firmware [--model M] [--fw F] [--name NAME] [--size BYTES] OUT.bin
//
// The payload is BYTES (default 2000) of pseudo-random filler, the same for the same model and
// version, so the samples in firmware/samples/ are reproducible.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "SimFirmwareImage.h"

namespace {

int Usage() {
    std::fputs("usage: make_sim_firmware [--model M] [--fw F] [--name NAME] [--size BYTES] OUT.bin\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    SimFirmwareImage::Header header{1, 24, ""};
    long size = 2000;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (i + 1 < argc && option == "--model") header.model = static_cast<uint8_t>(std::atoi(argv[++i]));
        else if (i + 1 < argc && option == "--fw") header.firmware = static_cast<uint8_t>(std::atoi(argv[++i]));
        else if (i + 1 < argc && option == "--name") header.name = argv[++i];
        else if (i + 1 < argc && option == "--size") size = std::atol(argv[++i]);
        else if (option.rfind("--", 0) != 0 && out.empty()) out = option;
        else return Usage();
    }
    if (out.empty() || size < 0) return Usage();
    if (header.name.empty())
        header.name = "sim model " + std::to_string(header.model) + " fw " + std::to_string(header.firmware);

    std::vector<uint8_t> payload(static_cast<size_t>(size));
    uint32_t state = header.model * 256u + header.firmware + 1;
    for (uint8_t& byte : payload) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    std::vector<uint8_t> image = SimFirmwareImage::Build(header, payload);
    std::ofstream file(out, std::ios::binary);
    file.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    if (!file) {
        std::perror(out.c_str());
        return 1;
    }
    std::printf("%s: %zu bytes, model %d, firmware %d\n", out.c_str(), image.size(), header.model,
                header.firmware);
    return 0;
}
