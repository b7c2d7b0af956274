#pragma once

#include "model/MessageSink.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kavet {
class LedConfig;
}

namespace kavet::app {

// The doors that an access code opens.
enum class AccessGate {
    ScreenParameters, // the screen parameters window
    Maintenance, // the cloud window's upgrade and module commands
};

// Access codes are settings of LedConfig.ini, section "AccessCodes", one
// key per gate, each a comma-separated list of salted digests
// "sha256$SALT$DIGEST" (salt and digest in hexadecimal; the digest is
// SHA-256 of the salt's bytes followed by the code in UTF-8). The plain
// codes are never stored and never logged; a typed text is accepted when
// its digest under a record's salt equals the record's digest. Without a
// setting the built-in codes of the product apply, kept here only as
// digests.
class AccessCodes {
public:
    static constexpr const char* kSection = "AccessCodes";

    explicit AccessCodes(const LedConfig& config);

    // True when `typed` is one of the gate's codes (exact comparison).
    bool Accepts(AccessGate gate, const QString& typed) const;

    // Replaces the gate's codes by `codes`, each stored as a digest under
    // a fresh random salt. Empty codes are refused.
    static bool Store(
        LedConfig& config, AccessGate gate, const QStringList& codes, Message* failure = nullptr);

    // The record of `code` under `salt`.
    static QString Record(const QString& code, const QByteArray& salt);
    // True when `typed` matches the record; false for a record that does
    // not parse.
    static bool Matches(const QString& record, const QString& typed);

    static QString KeyOf(AccessGate gate);
    // The records that apply when the settings file has none.
    static QString DefaultRecords(AccessGate gate);

private:
    const LedConfig& config_;
};

} // namespace kavet::app
