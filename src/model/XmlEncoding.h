#pragma once

#include "model/MessageSink.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>

namespace kavet {

struct DecodedXml {
    QString text;
    uint8_t flags = 0; // XmlDocument::Flag values
    // Why the bytes do not decode faithfully: an encoding nobody knows, or
    // the line of the first byte sequence the encoding cannot read. Empty
    // when the text is exact. The text is decoded leniently all the same.
    std::optional<Message> error;
};

// Decodes the bytes of an XML file: byte-order marks, UTF-16 without a mark
// recognised by its zero bytes around the first "<", the declared encoding
// (XML declaration or HTML meta charset), zero bytes removed, UTF-8
// recognised by its sequences, anything else through the named code page or
// the ANSI code page.
DecodedXml DecodeXmlBytes(QByteArrayView bytes);

// Encodes document text for saving: byte-order mark per `flags`, UTF-16 as
// flagged, otherwise the encoding declared in the text or UTF-8.
QByteArray EncodeXmlText(const QString& text, uint8_t flags);

// The encoding declared near the start of `head`: the XML declaration's
// encoding, else the charset of an HTML meta Content-Type; empty if none.
QByteArray DeclaredEncoding(QStringView head);

} // namespace kavet
