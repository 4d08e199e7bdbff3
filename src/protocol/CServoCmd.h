// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <span>
#include <vector>

#include "CSerialCom.h"
#include "IServoReceiver.h"

// The command object: the serial port plus the send buffer in which command packets are built,
// the send lock that keeps senders on different threads from mixing their bytes, and the
// forwarding of each received byte to the receiver of that moment.
class CServoCmd : public CSerialCom {
public:
    CServoCmd();
    ~CServoCmd() override;

    // Frames FF FF id LEN instruction parameters checksum in the send buffer (ServoPacket, the one
    // place packets are framed) and queues it, as one
    // indivisible step under the send lock, marked with the sender's tag (see CBusSender).
    // Returns at once; the answer arrives at the receiver.
    void SendPacket(uint8_t id, uint8_t instruction, std::span<const uint8_t> parameters,
                    uint64_t sender = 0, BlockOptions options = {});
    void SendPacket(uint8_t id, uint8_t instruction, std::initializer_list<uint8_t> parameters,
                    uint64_t sender = 0) {
        SendPacket(id, instruction, std::span<const uint8_t>(parameters.begin(), parameters.size()),
                   sender);
    }

    // The receiver gets every received byte; null drops them. Read anew for every byte.
    void SetReceiver(IServoReceiver* receiver) { m_receiver.store(receiver); }
    IServoReceiver* Receiver() const { return m_receiver.load(); }
    // Listeners get every byte on the reader thread, as it is read (before the receiver, which may
    // get it on the UI thread): windows that ask servos beside the page that receives, so that
    // their answers never wait for the UI thread. They must not block. Added and removed from any
    // thread (not from a listener); once RemoveListener returns, the listener is not called again.
    // At most kListeners at once (Add returns false beyond).
    static constexpr size_t kListeners = 8;
    bool AddListener(IServoReceiver* listener);
    void RemoveListener(IServoReceiver* listener);

protected:
    void OnReceiveByte(const uint8_t* byte) override;
    void OnReceivedOnReader(const uint8_t* bytes, int length) override;

private:
    std::mutex m_sendLock;
    std::vector<uint8_t> m_sendBuffer;  // the last packet framed
    std::atomic<IServoReceiver*> m_receiver{nullptr};
    // Held while the listeners get a read's bytes: once RemoveListener returns, the listener is
    // called no more and may go.
    std::mutex m_listenerLock;
    std::array<IServoReceiver*, kListeners> m_listeners{};
};
