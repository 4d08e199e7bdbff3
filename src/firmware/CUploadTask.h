// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include "CBusSender.h"
#include "CXmodemUpload.h"

class CUiInvoker;

// The upload task of the Download page: the XMODEM-CRC upload engine on its own thread, whose
// window changes each run on the UI thread while the upload waits (a synchronous call). The
// engine never reads the port: the page's byte handler notes the ACKs and raises the ready flag.
class CUploadTask : public CXmodemUpload {
public:
    // An engine's line: a handle on the port (the upload's, the recovery's).
    struct BusLine : Line {
        explicit BusLine(CBusSender sender) : bus(std::move(sender)) {}
        void Send(const uint8_t* bytes, int length) override { bus.SendBlock(bytes, length); }
        size_t Waiting() const override { return bus.Waiting(); }
        CBusSender bus;
    };

    // host is called on the UI thread.
    CUploadTask(Flags& flags, Host& host, CUiInvoker& ui);
    CUploadTask(Flags& flags, Host& host, CUiInvoker& ui, Pacing pacing);
    ~CUploadTask() { Shutdown(); }  // before the forwarder goes

    // Starts the upload of image (an upload still running is cancelled first); its bytes go out
    // through bus, the task's own handle, whose waiting blocks are dropped when the upload is
    // cancelled.
    void Start(CBusSender bus, std::vector<uint8_t> image, int attempts);
    // Ends the upload at its next wait and joins it (program end).
    void Shutdown() {
        Cancel();
        if (m_line) m_line->bus.Drop();
    }

private:
    // Hands each of the engine's calls to the UI thread and waits for it.
    class Forwarder : public Host {
    public:
        Forwarder(Host& host, CUiInvoker& ui) : m_host(host), m_ui(ui) {}
        void LockOut(bool enabled) override;
        void ProgressSetUp(int64_t blocks) override;
        void ProgressStep() override;
        void AppendFailureText() override;
        void Finished(const Outcome& outcome) override;

    private:
        Host& m_host;
        CUiInvoker& m_ui;
    };
    // Constructed after the engine, which only keeps a reference until an upload starts.
    Forwarder m_forwarder;
    std::optional<BusLine> m_line;  // replaced only while no upload runs
};
