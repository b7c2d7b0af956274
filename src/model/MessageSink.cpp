#include "model/MessageSink.h"

#include "model/MessageKeys.h"

#include <cerrno>
#include <cstring>

namespace kavet {

Message MessageOf(const char* key, QStringList args)
{
    Message message;
    message.key = QString::fromLatin1(key);
    message.args = std::move(args);
    return message;
}

Message MessageOf(const char* key, QStringList args, Message detail)
{
    Message message = MessageOf(key, std::move(args));
    message.details.push_back(std::move(detail));
    return message;
}

Message FixedMessage(const QString& text)
{
    Message message;
    message.prefix = text;
    return message;
}

Message SystemReason(int code)
{
    using namespace keys;
    static const std::pair<int, const char*> reasons[] = {
        { ENOENT, kNoSuchFileOrFolder },
        { EACCES, kPermissionDenied },
        { ENOSPC, kNoSpaceLeft },
        { EISDIR, kIsAFolder },
        { ENOTDIR, kPathPartNotAFolder },
        { EROFS, kReadOnlyFileSystem },
        { EFBIG, kFileTooLarge },
        { EDQUOT, kQuotaExceeded },
    };
    for (const auto& [number, key] : reasons) {
        if (number == code) {
            return MessageOf(key);
        }
    }
    return FixedMessage(QString::fromLocal8Bit(std::strerror(code)));
}

QString FillArgs(const QString& text, const QStringList& args)
{
    QString filled;
    filled.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
            const qsizetype n = text[i + 1].unicode() - u'1';
            if (n < args.size()) {
                filled += args[n];
                ++i;
                continue;
            }
        }
        filled += c;
    }
    return filled;
}

const std::vector<std::pair<const char*, const char*>>& BuiltInMessageTexts()
{
    using namespace keys;
    static const std::vector<std::pair<const char*, const char*>> texts = {
        { kCannotCreateFolder, "Cannot create the folder %1." },
        { kNoScreen, "Failed to find the screen node." },
        { kCannotReadFile, "Cannot read %1: %2." },
        { kCannotWriteFile, "Cannot write %1: %2." },
        { kNoArchiveSection, "No project archive section was found in the data." },
        { kAreaWithoutItem, "An empty area cannot be sent: every area needs content." },
        { kProgramWithoutArea, "An empty program cannot be sent: every program needs an area." },
        { kNotEnoughSpace, "The media files take %1 bytes, but only %2 bytes are free in %3." },
        { kArchiveTextDamaged,
            "The archive section is damaged: the settings text of the entry at byte %1 does not parse." },
        { kArchiveTooManyAreas,
            "A program of the archive section holds %1 areas; a program holds at most %2." },
        { kArchiveTooManyDialAreas,
            "A program of the archive section holds %1 clock dial areas; a program holds at most %2." },
        { kArchiveTooManyItems,
            "The archive section holds more than %1 items, more than a read-back creates." },
        { kArchiveTooManyMediaFiles,
            "The archive section holds more than %1 media files, more than a read-back writes." },
        { kArchiveTooManyPrograms, "The archive section holds %1 programs; a screen holds at most %2." },
        { kArchiveDamaged,
            "The archive section is damaged at byte %1: a position or length runs past its end." },
        { kArchiveTooLarge,
            "The archive section unpacks to more than %1 bytes, more than a read-back writes." },
        { kArchiveScreenTooLargeForZoom,
            "Screen \"%1\" of %2 x %3 is too large to store at zoom factor %4." },
        { kBackgroundNotMade, "The background of program %1 cannot be made." },
        { kBorderNotMade, "The border of program %1 cannot be made." },
        { kDiskFull, "Cannot write %1: the disk is full. The previous file is left as it was." },
        { kNotAProjectFile, "%1 is not a project file: it has no %2 element." },
        { kNotRegularFile, "%1 is not a regular file and is left as it is." },
        { kEmptyFileName, "A file without a name cannot be written." },
        { kItemWithoutData, "An item of area %1 produced no data." },
        { kScreenWithoutProgram, "The selected screen has no program. Please add one before sending." },
        { kNoProjectFile, "There is no project file %1." },
        { kProjectAreaKindUnknown, "%1 is damaged: area %2 has the unknown kind %3." },
        { kProjectElementMissing, "%1 is damaged: a %2 element has no %3." },
        { kProjectNotWellFormed, "%1 is not a well-formed project file (%2)." },
        { kScreenDataTooLarge, "%1 compiles to %2 bytes, more than the %3 a screen data file can hold." },
        { kIniNameUnusable, "The name %1 cannot be written to the configuration file." },
        { kIniValueWithLineBreak, "The value of %1 cannot hold a line break." },
        { kIniCodePageTooSmall, "The code page %1 of the configuration file cannot hold the text." },
        { kModuleSizeNotPositive, "The module width and height must be positive." },
        { kScreenDataTooShort, "%1 bytes are too few for a screen data file." },
        { kScreenDataPositionOutside, "Position %1 lies outside the screen data file of %2 bytes." },
        { kScreenDataRecordsRepeat,
            "The screen data file points at the same records over and over (more than %1 records)." },
        { kNoSuchFileOrFolder, "no such file or folder" },
        { kPermissionDenied, "permission denied" },
        { kNoSpaceLeft, "no space left on the disk" },
        { kIsAFolder, "it is a folder" },
        { kPathPartNotAFolder, "a part of the path is not a folder" },
        { kReadOnlyFileSystem, "the file system is read-only" },
        { kFileTooLarge, "the file is too large" },
        { kQuotaExceeded, "the disk quota is exceeded" },
        { kXmlBytesNotOfEncoding, "line %1: bytes that are not %2" },
        { kXmlUnknownEncoding, "unknown encoding \"%1\"" },
        { kXmlMalformedTag, "a tag that is malformed or not closed" },
        { kXmlLoneEndTag, "an end tag without its start tag" },
        { kXmlUnendedElement, "an element that is not ended" },
        { kXmlNoRootElement, "no root element" },
        { kXmlSecondRootElement, "more than one root element" },
    };
    return texts;
}

QString BuiltInMessageText(const Message& message)
{
    for (const auto& [key, english] : BuiltInMessageTexts()) {
        if (message.key == QLatin1String(key)) {
            return message.prefix
                + FillArgs(QString::fromUtf8(english), ArgsWithDetails(message, BuiltInMessageText));
        }
    }
    const QStringList filled = ArgsWithDetails(message, BuiltInMessageText);
    const QString args
        = filled.isEmpty() ? QString() : QStringLiteral(" (") + filled.join(QStringLiteral(", ")) + u')';
    return message.prefix + message.key + args;
}

} // namespace kavet
