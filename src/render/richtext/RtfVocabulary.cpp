#include "render/richtext/RtfVocabulary.h"

namespace kavet::RtfVocabulary {

QByteArray CodePageOfCharset(int charset)
{
    switch (charset) {
    case 0:
    case 2:
        return "CP1252";
    case 77:
        return "MACINTOSH";
    case 128:
        return "CP932";
    case 129:
        return "CP949";
    case 134:
        return "GBK";
    case 136:
        return "BIG5";
    case 161:
        return "CP1253";
    case 162:
        return "CP1254";
    case 163:
        return "CP1258";
    case 177:
        return "CP1255";
    case 178:
        return "CP1256";
    case 186:
        return "CP1257";
    case 204:
        return "CP1251";
    case 222:
        return "CP874";
    case 238:
        return "CP1250";
    default:
        return {};
    }
}

QByteArray CodePageOfAnsiCpg(int cpg)
{
    switch (cpg) {
    case 936:
        return "GBK";
    case 950:
        return "BIG5";
    case 932:
        return "CP932";
    case 949:
        return "CP949";
    default:
        return "CP" + QByteArray::number(cpg);
    }
}

bool IsSkippedDestination(QByteArrayView word)
{
    static const char* const kSkipped[] = { "pict", "info", "stylesheet", "header", "headerl", "headerr",
        "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "annotation", "object",
        "nonshppict", "themedata", "colorschememapping", "latentstyles", "datastore", "listtable",
        "listoverridetable", "revtbl", "rsidtbl", "generator", "xmlnstbl", "fldinst", "bkmkstart", "bkmkend",
        "txe", "xe", "tc", "private", "template", "userprops", "docvar", "comment", "atnid", "atnauthor",
        "shp", "filetbl", "pgdsctbl", "listtext", "pntext", "pntxta", "pntxtb", "ftnsep", "ftnsepc", "ftncn",
        "aftnsep", "aftnsepc", "aftncn", "mmathPr", "panose", "falt", "fname", "passwordhash",
        "wgrffmtfilter", "ud" };
    for (const char* w : kSkipped) {
        if (word == QByteArrayView(w)) {
            return true;
        }
    }
    return false;
}

QChar SpecialCharacter(QByteArrayView word)
{
    struct Special {
        const char* word;
        char16_t ch;
    };
    static const Special kSpecials[] = { { "tab", u'\t' }, { "line", QChar::LineSeparator },
        { "emdash", 0x2014 }, { "endash", 0x2013 }, { "emspace", 0x2003 }, { "enspace", 0x2002 },
        { "qmspace", 0x2005 }, { "bullet", 0x2022 }, { "lquote", 0x2018 }, { "rquote", 0x2019 },
        { "ldblquote", 0x201C }, { "rdblquote", 0x201D }, { "cell", u'\t' } };
    for (const Special& s : kSpecials) {
        if (word == QByteArrayView(s.word)) {
            return QChar(s.ch);
        }
    }
    return QChar();
}

} // namespace kavet::RtfVocabulary
