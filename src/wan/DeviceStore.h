#pragma once

#include "link/Bytes.h"
#include "model/MessageSink.h"

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace kavet::wan {

// A controller's send status as the device table stores it. Codes 0..9 are
// the server's ten status texts in their fixed order; the last three are the
// fixed outcomes of setting a heartbeat and of a firmware upgrade. The texts
// shown for them come from the language file only when they are displayed.
enum class SendStatus : int {
    None = -1, // nothing sent yet (empty)
    DataJobStarted = 0, // a data job was started for an online controller
    Queued = 1, // data waits for an offline controller's heartbeat
    SentSuccessfully = 2, // the controller confirmed the data
    SendFailed = 3, // a job started (replaced on success), or no queued file
    TimingSuccessfully = 4, // time calibration sent
    BrightnessAdjusted = 5, // brightness confirmed
    TurnedOn = 6, // power on sent
    TurnedOff = 7, // power off confirmed
    SetupSaved = 8, // timed power switch confirmed
    FrequencySet = 9, // dot frequency sent
    HeartbeatSet = 10, // new heartbeat interval confirmed
    HeartbeatSetFailed = 11, // a heartbeat job started (replaced on success)
    UpgradeSucceeded = 12, // firmware confirmed
};

// The persistent part of one controller's record: one row of the device
// table. The serial number is kept as the bytes the controller announced
// (1..40 bytes, any values); it is the key of the row.
struct DeviceRow {
    link::Bytes sn;
    QString name;
    QString sendContent;
    SendStatus sendStatus = SendStatus::None;
    uint8_t heartbeatSeconds = 60;

    bool operator==(const DeviceRow&) const = default;
};

// Where the server keeps its device rows. Every operation either completes or
// changes nothing and says why in `failure`. Callers use one store from one
// thread (or strand) at a time.
class DeviceStore {
public:
    virtual ~DeviceStore() = default;
    // Every row, in the table's order.
    virtual bool LoadAll(std::vector<DeviceRow>* rows, Message* failure) = 0;
    // Adds the row unless its serial number has one already (then the stored
    // row stays as it is, and the call succeeds).
    virtual bool InsertIfAbsent(const DeviceRow& row, Message* failure) = 0;
    // Replaces name, content, status and heartbeat of the row with this serial
    // number; false (with a reason) when there is no such row.
    virtual bool Update(const DeviceRow& row, Message* failure) = 0;
    // Removes the row with this serial number (true also when there was none).
    virtual bool Remove(const link::Bytes& sn, Message* failure) = 0;
};

} // namespace kavet::wan
