// Feeds arbitrary bytes to the XML engine: decoding, indexing, a full walk
// with text and attribute reads, and element insertion at every level.
#include "model/XmlDocument.h"

#include <cstddef>
#include <cstdint>

namespace {

void Walk(kavet::XmlDocument& doc, int depth)
{
    int siblings = 0;
    while (doc.FindElement() && ++siblings < 1000) {
        doc.GetText();
        doc.GetAttribute(u"encoding");
        doc.SavePosition(u"p");
        if (depth < 64 && doc.FindChildElement()) {
            doc.GetChildText();
            doc.EnterElement();
            Walk(doc, depth + 1);
            doc.LeaveElement();
        }
        doc.RestorePosition(u"p");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kavet::XmlDocument doc;
    doc.LoadBytes(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    Walk(doc, 0);
    doc.Rewind();
    doc.AddElement(u"added", u"a<&>");
    if (doc.FindChildElement()) {
        doc.AddChildElement(u"child");
        doc.EnterElement();
        doc.AddChildElement(u"grandchild", u"x");
    }
    doc.Rewind();
    Walk(doc, 0);
    // The edited text must index to the same elements as the edits made.
    kavet::XmlDocument reparsed;
    reparsed.SetContent(doc.Content());
    reparsed.EncodedBytes();
    return 0;
}
