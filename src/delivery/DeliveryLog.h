#pragma once

#include "model/MessageSink.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

struct sqlite3;

namespace kavet {

class AppPaths;

namespace delivery {

// How a transfer ended: the controller confirmed it, it went out whole
// with no answer awaited (brightness commands), or it failed.
enum class DeliveryResult { Failed, Sent, Confirmed };

// "failed", "sent", "confirmed": the result as the log stores it.
const char* ResultName(DeliveryResult result);

// One transfer to a controller: a screen upload or a device command.
struct DeliveryRecord {
    QDateTime time; // when it started, kept in UTC with milliseconds
    QString operation; // "send", or the device command ("on", "brightness"...)
    QString screen; // the screen's name
    QString link; // "serial" or "lan"
    QString target; // the device and baud rate, or the address and port
    qint64 bytes = 0; // the bytes of the screen data or the command frame
    QString sha256; // SHA-256 of those bytes, lower-case hex
    DeliveryResult result = DeliveryResult::Failed;
    qint64 durationMs = 0;
    QString message; // the success text or the reason of the failure, in English
    // A failure's reason as a language message, put into words in the
    // configured language when listed; empty when the link gave none and in
    // records of logs written before the log kept it.
    Message reason;

    bool operator==(const DeliveryRecord&) const = default;
};

// SHA-256 of `bytes` as 64 lower-case hex digits.
QString Sha256Hex(std::span<const uint8_t> bytes);

// The record of a transfer of `data` (screen data or a command frame) that
// starts now; its result, duration and message follow at its end.
DeliveryRecord StartRecord(const QString& operation, const QString& screen, const QString& link,
    const QString& target, std::span<const uint8_t> data);

// How a transfer that ended with `ok` is recorded: confirmed when the
// controller's answer was awaited, sent when the data only went out whole.
DeliveryResult ResultOf(bool ok, bool awaitsAnswer);

// The delivery log: an SQLite file with one row per transfer, appended to
// and listed. The file and its table are made on the first append; listing
// a log that does not exist yet gives no records and creates nothing.
// Every value reaches SQL as a bound parameter. A failure leaves a readable
// reason in Error() (the file's name and the database's own words); the
// caller decides whether that fails anything (a transfer never fails
// because its log could not be written).
class DeliveryLog {
public:
    // The schema this build writes (PRAGMA user_version). Version 1 had no
    // `reason` column; appending to such a log adds it, listing reads it as
    // it is.
    static constexpr int kSchemaVersion = 2;
    // How long a statement waits for another process that holds the file.
    static constexpr int kBusyTimeoutMs = 5000;

    explicit DeliveryLog(QString path);
    ~DeliveryLog();
    DeliveryLog(const DeliveryLog&) = delete;
    DeliveryLog& operator=(const DeliveryLog&) = delete;

    // "<data folder>/DeliveryLog.sqlite": the user's data folder, or the
    // folder given with --home.
    static QString DefaultPath(const AppPaths& paths);

    const QString& Path() const { return path_; }

    bool Append(const DeliveryRecord& record);
    // Calls `visit` for every record, oldest first; false (with Error())
    // when the log cannot be read. Records are read one at a time, so a
    // long log is never held in memory.
    bool ForEach(const std::function<void(const DeliveryRecord&)>& visit);

    const QString& Error() const { return error_; }

private:
    bool Open(bool create);
    bool Prepare(bool create);
    bool Fail(const QString& what);
    void Close();

    QString path_;
    sqlite3* db_ = nullptr;
    bool writable_ = false;
    int version_ = 0; // the open file's schema version
    QString error_;
};

} // namespace delivery
} // namespace kavet
