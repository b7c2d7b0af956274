#include "model/TextCodec.h"

#include <QMutex>
#include <cerrno>
#include <iconv.h>
#include <map>

namespace kavet::TextCodec {

namespace {

QMutex& CodePageLock()
{
    static QMutex lock;
    return lock;
}

QByteArray& CodePageName()
{
    static QByteArray name = "GBK";
    return name;
}

// What iconv_open gives for an encoding it does not know.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// The converters this thread opened, kept open for its later texts:
// opening one looks up and loads its conversion module every time, which
// costs more than converting a short text. A converter is used by one
// thread at a time, hence one set per thread; few pairs of encodings are
// ever used, and the set is emptied should it grow past a bound.
class OpenConverters {
public:
    OpenConverters() = default;
    OpenConverters(const OpenConverters&) = delete;
    OpenConverters& operator=(const OpenConverters&) = delete;
    ~OpenConverters() { CloseAll(); }

    // A converter in its initial state, or kNoConverter when iconv knows
    // either encoding not.
    iconv_t Get(const QByteArray& to, const QByteArray& from)
    {
        const QByteArray key = to + '\0' + from;
        const auto known = open_.find(key);
        if (known != open_.end()) {
            iconv(known->second, nullptr, nullptr, nullptr, nullptr);
            return known->second;
        }
        const iconv_t cd = iconv_open(to.constData(), from.constData());
        if (cd == kNoConverter) {
            return cd;
        }
        if (open_.size() >= kMaxOpen) {
            CloseAll();
        }
        open_.emplace(key, cd);
        return cd;
    }

private:
    static constexpr size_t kMaxOpen = 16;
    void CloseAll()
    {
        for (const auto& [key, cd] : open_) {
            iconv_close(cd);
        }
        open_.clear();
    }
    std::map<QByteArray, iconv_t> open_;
};

// A converter of this thread, not to be closed by the caller.
iconv_t OpenConverter(const QByteArray& to, const QByteArray& from)
{
    thread_local OpenConverters converters;
    return converters.Get(to, from);
}

QByteArray ResolveEncoding(const QByteArray& encoding)
{
    if (encoding.isEmpty() || !IsKnownEncoding(encoding)) {
        return AnsiCodePage();
    }
    return encoding.toUpper();
}

// Runs iconv over all of `in`, skipping `unit` bytes at every position it
// cannot convert, so bad input is dropped rather than ending the work.
QByteArray Convert(iconv_t cd, QByteArrayView in, int unit)
{
    QByteArray out;
    out.resize(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = static_cast<size_t>(in.size());
    char* dst = out.data();
    size_t dstLeft = static_cast<size_t>(out.size());
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1)) {
            break;
        }
        if (errno == E2BIG) {
            const qsizetype used = dst - out.data();
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dstLeft = static_cast<size_t>(out.size() - used);
            continue;
        }
        // EILSEQ or EINVAL: drop one unit and go on.
        const size_t skip = std::min<size_t>(static_cast<size_t>(unit), srcLeft);
        src += skip;
        srcLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(dst - out.data());
    return out;
}

} // namespace

QByteArray AnsiCodePage()
{
    QMutexLocker locker(&CodePageLock());
    return CodePageName();
}

void SetAnsiCodePage(const QByteArray& name)
{
    QMutexLocker locker(&CodePageLock());
    CodePageName() = name;
}

bool IsKnownEncoding(const QByteArray& encoding)
{
    if (encoding.isEmpty()) {
        return false;
    }
    return OpenConverter("UTF-16LE", encoding.toUpper()) != kNoConverter;
}

QString Decode(QByteArrayView bytes, const QByteArray& encoding)
{
    const QByteArray name = ResolveEncoding(encoding);
    if (name == "UTF-8" || name == "UTF8") {
        return QString::fromUtf8(bytes);
    }
    iconv_t cd = OpenConverter("UTF-16LE", name);
    if (cd == kNoConverter) {
        return QString::fromLatin1(bytes);
    }
    const QByteArray utf16 = Convert(cd, bytes, 1);
    return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}

qsizetype FirstUndecodable(QByteArrayView bytes, const QByteArray& encoding)
{
    const QByteArray name = ResolveEncoding(encoding);
    iconv_t cd = OpenConverter("UTF-16LE", name);
    if (cd == kNoConverter) {
        return bytes.isEmpty() ? -1 : 0;
    }
    char buffer[4096];
    char* src = const_cast<char*>(bytes.data());
    size_t srcLeft = static_cast<size_t>(bytes.size());
    qsizetype bad = -1;
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1)) {
            break;
        }
        if (errno != E2BIG) {
            bad = static_cast<qsizetype>(src - bytes.data());
            break;
        }
    }
    return bad;
}

QByteArray Encode(const QString& text, const QByteArray& encoding)
{
    const QByteArray name = ResolveEncoding(encoding);
    if (name == "UTF-8" || name == "UTF8") {
        return text.toUtf8();
    }
    iconv_t cd = OpenConverter(name, "UTF-16LE");
    if (cd == kNoConverter) {
        return text.toLatin1();
    }
    const QByteArrayView in(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QByteArray out = Convert(cd, in, 2);
    return out;
}

} // namespace kavet::TextCodec
