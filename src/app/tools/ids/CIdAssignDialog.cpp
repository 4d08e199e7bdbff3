// SPDX-License-Identifier: GPL-3.0-or-later
#include "CIdAssignDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "CServoCmd.h"
#include "ControlTable.h"
#include "RegisterTable.h"
#include "SearchPacing.h"
#include "SettingsRestore.h"

namespace {

QString IdList(const std::set<int>& ids) {
    QStringList texts;
    for (int id : ids) texts << QString::number(id);
    return texts.join(", ");
}

}  // namespace

CIdAssignDialog::CIdAssignDialog(CServoCmd& cmd, IServoList& list, IPortOwner& port, QWidget* parent)
    : QDialog(parent), m_cmd(cmd), m_work(cmd, port, this), m_list(list) {
    setWindowTitle(QStringLiteral("Assign IDs"));
    auto* text = new QLabel(QStringLiteral("Connect one new servo at a time, at the port's rate, and press Assign: "
                                           "it gets the ID below and the rate chosen, and is listed."),
                            this);
    text->setWordWrap(true);
    m_next = new QSpinBox(this);
    m_next->setRange(2, 253);
    m_next->setAccessibleName(QStringLiteral("Next ID"));
    m_rate = new QComboBox(this);
    m_rate->setAccessibleName(QStringLiteral("Rate for the servos"));
    for (uint32_t rate : SearchPacing::kRates) m_rate->addItem(QString::number(rate), static_cast<int>(rate));
    m_assign = new QPushButton(QStringLiteral("&Assign"), this);
    m_assign->setDefault(true);
    connect(m_assign, &QPushButton::clicked, this, &CIdAssignDialog::Assign);
    m_status = new QLabel(this);
    m_status->setAccessibleName(QStringLiteral("Status"));
    m_statusShown.emplace(m_status);
    m_status->setWordWrap(true);
    m_log = new QListWidget(this);
    m_log->setAccessibleName(QStringLiteral("Servos given an ID"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Next ID:"), m_next);
    form->addRow(QStringLiteral("&Rate:"), m_rate);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(form);
    layout->addWidget(m_assign);
    layout->addWidget(m_status);
    layout->addWidget(m_log);
    m_work.problem = [this](const QString& line) { m_statusShown->Show(line); };
    SetTargetRate(static_cast<int>(m_work.Rate()));
    SetNextId(NextFree());
    resize(420, 360);
}

void CIdAssignDialog::SetNextId(int id) { m_next->setValue(id); }

void CIdAssignDialog::SetTargetRate(int rate) {
    const int index = m_rate->findData(rate);
    if (index >= 0) m_rate->setCurrentIndex(index);
}

QString CIdAssignDialog::Status() const { return m_status->text(); }

int CIdAssignDialog::NextFree() const {
    std::set<int> used = m_given;
    for (const auto& [id, rate] : m_list.Entries()) used.insert(id);
    int id = 2;
    while (id < 253 && used.count(id)) ++id;
    return id;
}

void CIdAssignDialog::Finish(const QString& line, bool ok) {
    m_statusShown->Show(line);
    if (ok) m_log->addItem(line);
    m_assign->setEnabled(true);
}

void CIdAssignDialog::Assign() {
    if (m_work.Busy()) return;
    if (!m_cmd.IsOpen()) {
        m_statusShown->Show(QStringLiteral("The port is closed: open it at the new servos' rate first."));
        return;
    }
    std::set<int> known = m_given;
    const auto portRate = static_cast<int>(m_work.Rate());
    for (const auto& [id, rate] : m_list.Entries())
        if (rate == portRate) known.insert(id);
    const int target = m_next->value();
    const int rate = m_rate->currentData().toInt();
    m_assign->setEnabled(false);
    m_statusShown->Show(QStringLiteral("Looking for the new servo at %1 baud...").arg(portRate));
    m_work.StartWriting([this, known, target, rate](CServoRequests& requests, const CServoRequests::Report& report) {
        const auto portRate = requests.Rate();
        QuickScan::Line line = m_work.Line();
        std::set<int> answered, suspects, twice;
        {
            // The scan's pings go as fast as the line takes them, as in the quick scan.
            struct Unpaced {
                CServoCmd& cmd;
                explicit Unpaced(CServoCmd& port) : cmd(port) { cmd.SetPaced(false); }
                ~Unpaced() { cmd.SetPaced(true); }
            } unpaced(m_cmd);
            std::chrono::microseconds late{0};
            QuickScan::AnyoneListens(line, portRate, QuickScan::Range{}, &late);
            QuickScan::FastPass(line, portRate, QuickScan::Range{}, answered, suspects, late);
            for (int id : suspects)
                if (QuickScan::SecondLook(line, static_cast<uint8_t>(id), portRate, late).duplicate) twice.insert(id);
        }
        if (m_work.Stopped()) return;
        std::set<int> fresh;
        for (int id : answered)
            if (!known.count(id)) fresh.insert(id);
        auto finish = [this](QString text, bool ok = false) {
            m_work.Post([this, text, ok] { Finish(text, ok); });
        };
        if (!twice.empty())
            return finish(QStringLiteral("Two servos answer at ID %1: the new one has an ID in use. Connect it "
                                         "alone and press Assign again.")
                              .arg(IdList(twice)));
        if (fresh.empty())
            return finish(QStringLiteral("No new servo answers at %1 baud. Is it connected, and at this rate?")
                              .arg(portRate));
        if (fresh.size() > 1)
            return finish(QStringLiteral("More than one new servo answers (IDs %1): connect one at a time.")
                              .arg(IdList(fresh)));
        const auto found = static_cast<uint8_t>(*fresh.begin());
        if (target != found && answered.count(target))
            return finish(QStringLiteral("ID %1 answers already: choose another ID.").arg(target));
        const CRegisterWriter::Write writes[] = {
            {RegisterTable::ByName("id"), target},
            {RegisterTable::ByName("baud_rate"), ControlTable::BaudToCode(static_cast<uint32_t>(rate))}};
        const auto reopen = m_work.Reopen();
        const CRegisterWriter::Outcome outcome =
            CRegisterWriter(requests, reopen).Apply(found, {std::begin(writes), std::end(writes)}, report);
        // Back at the rate where the next new servo waits.
        std::string why;
        if (outcome.rate != portRate && !reopen(portRate, &why))
            return finish(QString::fromStdString(outcome.text + (outcome.text.empty() ? "" : "; ") + why));
        if (!outcome.Ok()) return finish(QString::fromStdString(outcome.text));
        m_work.Post([this, found, target, rate] {
            m_given.insert(target);
            m_list.Add(target, rate);
            Finish(QStringLiteral("ID %1 is now ID %2 at %3 baud").arg(found).arg(target).arg(rate), true);
            SetNextId(NextFree());
        });
    });
}
