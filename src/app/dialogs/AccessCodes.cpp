/*
 * Checks typed codes against salted SHA-256 records of the form "sha256$salt-hex$digest-hex". A
 * gate's records are kept comma-separated under its own key in kSection, and the built-in records
 * are passed as the default when the key is read. Store replaces a gate's records, giving each
 * code a fresh salt.
 */
#include "app/dialogs/AccessCodes.h"

#include "config/LedConfig.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace kavet::app {

namespace {

// First field of every record; records with any other scheme never match.
const QString kScheme = QStringLiteral("sha256");
constexpr int kSaltBytes = 16;

// Hashes the salt bytes followed by the code's UTF-8 bytes.
QByteArray Digest(const QByteArray& salt, const QString& code)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(salt);
    hash.addData(code.toUtf8());
    return hash.result();
}

// Compares two digests in time that does not depend on where they differ.
bool SameDigest(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return diff == 0;
}

// 16 bytes from the system generator; bounded(256) gives each byte 0 to 255.
QByteArray FreshSalt()
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator* random = QRandomGenerator::system();
    for (char& byte : salt) {
        byte = static_cast<char>(random->bounded(256));
    }
    return salt;
}

} // namespace

AccessCodes::AccessCodes(const LedConfig& config)
    : config_(config)
{
}

// Any gate other than ScreenParameters maps to the Maintenance key.
QString AccessCodes::KeyOf(AccessGate gate)
{
    return gate == AccessGate::ScreenParameters ? QStringLiteral("ScreenParameters")
                                                : QStringLiteral("Maintenance");
}

QString AccessCodes::DefaultRecords(AccessGate gate)
{
    // The product's built-in codes: two for the screen parameters, one for
    // maintenance.
    if (gate == AccessGate::ScreenParameters) {
        return QStringLiteral(
            "sha256$6b6c7e0d3a2f4c59$586f7f565713e1467042463835f6db8307a59ed2c7b2a0f5c2387e94c894bb63,"
            "sha256$6b6c7e0d3a2f4c59$ac73dc024d16efe432885a067f205ccbd9d3dfb91e31a4c5c63f0a6c7e93d2f9");
    }
    return QStringLiteral(
        "sha256$91d24e7a0c5b3f18$e9b20d8747545ac2d4acec362da63b334c37057e9ad23bcd38e877ad6795afc6");
}

// A 16-byte salt gives 32 hex digits, and the digest gives 64.
QString AccessCodes::Record(const QString& code, const QByteArray& salt)
{
    return kScheme + u'$' + QString::fromLatin1(salt.toHex()) + u'$'
        + QString::fromLatin1(Digest(salt, code).toHex());
}

// Rejects records with other than three fields, another scheme, an empty salt or a digest that is
// not 32 bytes.
bool AccessCodes::Matches(const QString& record, const QString& typed)
{
    const QStringList parts = record.trimmed().split(u'$');
    if (parts.size() != 3 || parts[0] != kScheme) {
        return false;
    }
    const QByteArray salt = QByteArray::fromHex(parts[1].toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts[2].toLatin1());
    if (salt.isEmpty() || expected.size() != QCryptographicHash::hashLength(QCryptographicHash::Sha256)) {
        return false;
    }
    return SameDigest(Digest(salt, typed), expected);
}

bool AccessCodes::Accepts(AccessGate gate, const QString& typed) const
{
    // An empty code is refused before the records are read.
    if (typed.isEmpty()) {
        return false;
    }
    // 4096 is the length limit passed to the read.
    const QString records
        = config_.ReadIniString(QString::fromLatin1(kSection), KeyOf(gate), DefaultRecords(gate), 4096);
    bool accepted = false;
    // Every record is compared, with no early exit after a match.
    for (const QString& record : records.split(u',', Qt::SkipEmptyParts)) {
        accepted |= Matches(record, typed);
    }
    return accepted;
}

bool AccessCodes::Store(LedConfig& config, AccessGate gate, const QStringList& codes, Message* failure)
{
    QStringList records;
    // Any empty code stops the whole store before anything is written; failure is optional.
    for (const QString& code : codes) {
        if (code.isEmpty()) {
            if (failure) {
                *failure = MessageOf("pleaseEnterThePassword");
            }
            return false;
        }
        records << Record(code, FreshSalt());
    }
    return config.WriteIniString(QString::fromLatin1(kSection), KeyOf(gate), records.join(u','), failure);
}

} // namespace kavet::app
