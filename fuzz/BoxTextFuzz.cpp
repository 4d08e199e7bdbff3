// SPDX-License-Identifier: GPL-3.0-or-later
// The number boxes and the port box fed arbitrary text: the input's bytes as UTF-8 and as UTF-16
// (lone surrogates, full-width digits and other characters a paste can bring). A number a box
// takes is written back by a refresh as text the box takes again as the same number; a byte box
// takes exactly the integers 0..255 an integer box takes; the port box takes a number by the
// integer box's rule and otherwise only a path starting with '/'. A port number resolves to a
// link of the port directory, a device of the device folder, or nothing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BoxText.h"
#include "CPortMap.h"
#include "FuzzCheck.h"
#include "PortBoxChoice.h"

namespace {

namespace fs = std::filesystem;

// A port directory with COM3 and a device folder with three USB adapters (and a "ttyUSBx" that is
// not numbered), an ACM device and two ttyS nodes, one with a UART behind it; removed at exit.
struct PortFixture {
    fs::path root;
    CPortMap map;

    static fs::path MakeRoot() {
        std::string pattern = (fs::temp_directory_path() / "vornak-fuzz-ports-XXXXXX").string();
        FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
        const fs::path root = pattern;
        fs::create_directories(root / "ports");
        fs::create_directories(root / "dev");
        for (const char* name : {"ttyUSB0", "ttyUSB10", "ttyUSB2", "ttyACM0", "ttyS0", "ttyS1", "ttyUSBx"})
            std::ofstream(root / "dev" / name).put('\n');
        fs::create_symlink(root / "dev" / "ttyUSB10", root / "ports" / "COM3");
        return root;
    }

    PortFixture()
        : root(MakeRoot()),
          map((root / "ports").string(), (root / "dev").string(),
              [](const std::string& path) { return fs::path(path).filename() == "ttyS1"; }) {}
    ~PortFixture() { fs::remove_all(root); }
};

void CheckPortBox(const QString& text, const PortFixture& ports) {
    const auto choice = PortBoxChoice::FromText(text);
    const auto number = BoxText::Int(text);
    FUZZ_CHECK(choice.has_value() == (number || text.trimmed().startsWith(QLatin1Char('/'))));
    if (!choice) return;
    if (!choice->path.isEmpty()) {
        FUZZ_CHECK(!number && choice->path == text.trimmed());
        return;
    }
    FUZZ_CHECK(number && choice->number == *number);
    // COM3 is the link; the others count ttyUSB0, ttyUSB2, ttyUSB10, ttyACM0, ttyS1.
    static const std::string kDevices[] = {"ttyUSB0", "ttyUSB2", "ttyUSB10", "ttyACM0", "ttyS1"};
    const std::string resolved = ports.map.Resolve(*number);
    if (*number == 3) FUZZ_CHECK(resolved == (ports.root / "ports" / "COM3").string());
    else if (*number >= 1 && *number <= 5) FUZZ_CHECK(resolved == (ports.root / "dev" / kDevices[*number - 1]).string());
    else FUZZ_CHECK(resolved.empty());
}

void CheckBoxes(const QString& text, const PortFixture& ports) {
    const auto integer = BoxText::Int(text);
    if (integer) FUZZ_CHECK(BoxText::Int(QString::number(*integer)) == integer);
    const auto byte = BoxText::Byte(text);
    FUZZ_CHECK(byte.has_value() == (integer && *integer >= 0 && *integer <= 255));
    if (byte) FUZZ_CHECK(*integer == *byte && BoxText::Byte(QString::number(*byte)) == byte);
    CheckPortBox(text, ports);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const PortFixture ports;
    CheckBoxes(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), ports);
    CheckBoxes(QString(reinterpret_cast<const QChar*>(data), static_cast<qsizetype>(size / 2)), ports);
    return 0;
}
