// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

// The steps around an upload, shared by the Download page and `vornakctl flash`:
// the boot-loader restart (BOOT packet at the servo's rate, then the port reopened at the boot
// loader's rate once the packet is on the line) and the download requests before the upload.
namespace BootLoader {

inline constexpr int kRate = 9600;
// The boot packet goes out about 200 ms after the open at the servo's rate: an open used to take
// 100 ms before its caller went on, and the restart waited 100 ms more.
inline constexpr std::chrono::milliseconds kBootPacketDelay{200};
// After the writer took the boot packet, before the port closes and re-rates: the packet has left
// an adapter that holds bytes up to 16 ms, and the servo has read it at its own rate.
inline constexpr std::chrono::milliseconds kBootWritten{50};
inline constexpr std::chrono::seconds kTakenLimit{1};
// The upgrade: this many request bytes this far apart, then the upload with its attempts.
inline constexpr int kUpgradeRequests = 2;
inline constexpr int kRequestPauseMs = 100;
inline constexpr int kDefaultAttempts = 50;

}  // namespace BootLoader
