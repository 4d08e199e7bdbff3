// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdint>
#include <vector>

#include "CPage.h"
#include "CReadout.h"

class QLabel;

// The Version page: the model and firmware version of the servo in its ID box, fixed information
// about the program with its logo, and the user manual.
//
// A query reads Firmware Version, waits 500 ms, reads the model code, waits 500 ms and shows
// "NULL" unless both are known. The replies are told apart only by their order: the first reply of
// LEN 3 from that servo is the version, the second the model code. Received bytes are held during
// the two waits and handled after them, so the version shows about 1 s after the click and an
// answer that comes late belongs to the next query; the window stays responsive meanwhile (a
// second click then queries again once this query is done). Enter in the ID box queries too.
class CDVersion : public CPage {
    Q_OBJECT
public:
    static constexpr int kWaitMs = 500;

    explicit CDVersion(QWidget* parent);

    void SelectServo(uint8_t id) override;
    void OnServoByte(uint8_t byte) override;
    // True from a query's click until its waits are over.
    bool Querying() const { return m_waiting; }

protected:
    void Leave() override;

private:
    void OnQuery();
    void StartQuery();
    void ReadModelCode();
    void FinishQuery();
    void Read(uint8_t address);
    void OnVersionReply(const CReplyAssembler::Body& body);
    void OpenHelp();

    // Controls of template 142.
    QLineEdit* const m_idBox = Control<QLineEdit>(1037);
    CReadout m_versionText{Control<QLabel>(1044)};
    QPushButton* const m_query = Control<QPushButton>(1021);
    QPushButton* const m_help = Control<QPushButton>(1022);
    QLabel* const m_logo = Control<QLabel>(1045);

    uint8_t m_servoId = 1;
    int m_queryState = 0;  // 0 idle, 1 waiting for the version, 2 waiting for the model code
    int m_version = -1;
    int m_modelCode = -1;
    bool m_waiting = false;
    QTimer m_wait;             // single shot: the end of one of the query's two waits
    bool m_secondWait = false;  // the wait after the model code's request
    bool m_queryAgain = false;
    std::vector<uint8_t> m_held;  // bytes received during the waits
};
