#include "quickcode.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <stdexcept>

namespace {

struct InitialRange
{
    char letter;
    std::uint16_t first;
    std::uint16_t last;
};

// Level 1 of GB2312 by pinyin initial; the ranges abut and cover B0A1 to D7F9.
// No character of the level starts with i, u or v.
constexpr std::array<InitialRange, 23> InitialRanges{{
    {'a', 0xB0A1, 0xB0C4}, {'b', 0xB0C5, 0xB2C0}, {'c', 0xB2C1, 0xB4ED}, {'d', 0xB4EE, 0xB6E9},
    {'e', 0xB6EA, 0xB7A1}, {'f', 0xB7A2, 0xB8C0}, {'g', 0xB8C1, 0xB9FD}, {'h', 0xB9FE, 0xBBF6},
    {'j', 0xBBF7, 0xBFA5}, {'k', 0xBFA6, 0xC0AB}, {'l', 0xC0AC, 0xC2E7}, {'m', 0xC2E8, 0xC4C2},
    {'n', 0xC4C3, 0xC5B5}, {'o', 0xC5B6, 0xC5BD}, {'p', 0xC5BE, 0xC6D9}, {'q', 0xC6DA, 0xC8BA},
    {'r', 0xC8BB, 0xC8F5}, {'s', 0xC8F6, 0xCBF9}, {'t', 0xCBFA, 0xCDD9}, {'w', 0xCDDA, 0xCEF3},
    {'x', 0xCEF4, 0xD1B8}, {'y', 0xD1B9, 0xD4D0}, {'z', 0xD4D1, 0xD7F9},
}};

// The number of bytes of the UTF-8 sequence that starts with `lead`.
int utf8SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// A glibc converter from UTF-8 to GBK, closed with its owner.
class GbkEncoder final
{
public:
    GbkEncoder() : m_cd(iconv_open("GBK", "UTF-8"))
    {
        if (m_cd == Invalid)
            throw std::runtime_error("无法打开 GBK 编码转换。");
    }
    ~GbkEncoder() { iconv_close(m_cd); }
    GbkEncoder(const GbkEncoder&) = delete;
    GbkEncoder& operator=(const GbkEncoder&) = delete;

    // The GBK bytes of `utf8`. A character GBK has no code for is left out, so the
    // characters after it are still converted and keep their own codes.
    QByteArray encode(QByteArray utf8)
    {
        // No character takes more bytes in GBK than in UTF-8.
        QByteArray gbk(utf8.size(), '\0');
        char* in = utf8.data();
        size_t inLeft = size_t(utf8.size());
        char* out = gbk.data();
        size_t outLeft = size_t(gbk.size());
        while (inLeft > 0) {
            if (iconv(m_cd, &in, &inLeft, &out, &outLeft) != size_t(-1))
                break;
            if (errno != EILSEQ)
                break; // an incomplete last sequence; the output has room for all
            const size_t skipped =
                std::min(inLeft, size_t(utf8SequenceLength(static_cast<unsigned char>(*in))));
            in += skipped;
            inLeft -= skipped;
        }
        gbk.truncate(qsizetype(out - gbk.data()));
        return gbk;
    }

private:
    static inline const iconv_t Invalid = reinterpret_cast<iconv_t>(-1);
    iconv_t m_cd;
};

// Whether `byte` starts a two-byte GBK character; every other byte is a character alone.
bool isLeadByte(unsigned char byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

} // namespace

char PinyinInitial(QByteArrayView pair)
{
    if (pair.size() < 2)
        return '\0';
    const unsigned code =
        unsigned(static_cast<unsigned char>(pair[0])) * 256 + static_cast<unsigned char>(pair[1]);
    for (const InitialRange& range : InitialRanges)
        if (code >= range.first && code <= range.last)
            return range.letter;
    return '\0';
}

// The name is walked character by character over its GBK bytes, so a single-byte
// character inside it (a letter, a digit, a blank) never shifts the pairs that follow,
// and a name of any length is coded whole.
QString QuickCode(const QString& name)
{
    const QByteArray gbk = GbkEncoder().encode(name.trimmed().toUtf8());
    QString code;
    for (qsizetype i = 0; i < gbk.size();) {
        if (!isLeadByte(static_cast<unsigned char>(gbk[i]))) {
            ++i;
            continue;
        }
        const qsizetype pairSize = std::min<qsizetype>(2, gbk.size() - i);
        if (const char letter = PinyinInitial(QByteArrayView(gbk).sliced(i, pairSize)))
            code += QLatin1Char(letter);
        i += 2;
    }
    return code;
}
