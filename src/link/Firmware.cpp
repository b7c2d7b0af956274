/*
 * Reads the configured firmware size cap and loads a firmware file whole into a byte buffer,
 * refusing it by size before any byte is read. ReadFirmwareSizeCap supplies the `sizeCap` that
 * ReadFirmwareFile expects. Each failure returns a LinkOutcome with a Setting error, an English
 * reason and a Message naming the file.
 */
#include "link/Firmware.h"

#include "config/LedConfig.h"
#include "link/TcpLink.h"
#include "model/MessageKeys.h"

#include <QFile>
#include <limits>

namespace kavet::link {

qint64 ReadFirmwareSizeCap(const LedConfig& config)
{
    bool ok = false;
    const qint64 cap
        = config.ReadIniString(QStringLiteral("WiFi"), QStringLiteral("FirmwareSizeCap"), QString())
              .trimmed()
              .toLongLong(&ok);
    // A blank, non-numeric, zero or negative value falls back to the default cap.
    return ok && cap > 0 ? cap : kDefaultFirmwareSizeCap;
}

LinkOutcome ReadFirmwareFile(const QString& path, qint64 sizeCap, Bytes& data)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return LinkOutcome::Failure(LinkError::Setting,
            "cannot open the firmware file " + path.toStdString() + ": " + file.errorString().toStdString(),
            MessageOf(kavet::keys::kCannotReadFile, { path, file.errorString() }));
    }
    const qint64 size = file.size();
    constexpr qint64 kLengthLimit = qint64 { std::numeric_limits<uint32_t>::max() };
    // The cap never exceeds the largest 32-bit length, so a 5 GiB file is refused even when the
    // configured cap is larger.
    const qint64 cap = std::min(sizeCap, kLengthLimit);
    if (size > cap) {
        return LinkOutcome::Failure(LinkError::Setting,
            "the firmware file " + path.toStdString() + " has " + std::to_string(size) + " bytes, more than "
                + std::to_string(cap),
            MessageOf(keys::kFirmwareTooLarge, { path, QString::number(size), QString::number(cap) }));
    }
    data.resize(static_cast<size_t>(size));
    // An empty file skips the read and succeeds with an empty buffer.
    const qint64 read = size == 0 ? 0 : file.read(reinterpret_cast<char*>(data.data()), size);
    // A short read, or a byte still left after `size` bytes (the file grew after size() was
    // taken), is a read failure, and the buffer is emptied so no partial image is kept.
    if (read != size || file.read(1).size() != 0) {
        data.clear();
        return LinkOutcome::Failure(LinkError::Setting,
            "cannot read the firmware file " + path.toStdString() + ": " + file.errorString().toStdString(),
            MessageOf(kavet::keys::kCannotReadFile, { path, file.errorString() }));
    }
    return LinkOutcome::Success();
}

} // namespace kavet::link
