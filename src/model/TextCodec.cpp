#include "model/TextCodec.h"

#include <QMutex>
#include <cerrno>
#include <iconv.h>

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

// Opens a converter; falls back to the ANSI code page for unknown names.
iconv_t OpenConverter(const QByteArray& to, const QByteArray& from)
{
    return iconv_open(to.constData(), from.constData());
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
    iconv_t cd = OpenConverter("UTF-16LE", encoding.toUpper());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    iconv_close(cd);
    return true;
}

QString Decode(QByteArrayView bytes, const QByteArray& encoding)
{
    const QByteArray name = ResolveEncoding(encoding);
    if (name == "UTF-8" || name == "UTF8") {
        return QString::fromUtf8(bytes);
    }
    iconv_t cd = OpenConverter("UTF-16LE", name);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return QString::fromLatin1(bytes);
    }
    const QByteArray utf16 = Convert(cd, bytes, 1);
    iconv_close(cd);
    return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}

qsizetype FirstUndecodable(QByteArrayView bytes, const QByteArray& encoding)
{
    const QByteArray name = ResolveEncoding(encoding);
    iconv_t cd = OpenConverter("UTF-16LE", name);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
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
    iconv_close(cd);
    return bad;
}

QByteArray Encode(const QString& text, const QByteArray& encoding)
{
    const QByteArray name = ResolveEncoding(encoding);
    if (name == "UTF-8" || name == "UTF8") {
        return text.toUtf8();
    }
    iconv_t cd = OpenConverter(name, "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return text.toLatin1();
    }
    const QByteArrayView in(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QByteArray out = Convert(cd, in, 2);
    iconv_close(cd);
    return out;
}

} // namespace kavet::TextCodec
