#include "textdecoding.h"

#include "bill.h"

#include <QStringDecoder>

#include <iconv.h>

#include <cerrno>
#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

QString unreadableText()
{
    return u"文件的文字编码无法识别：应为 UTF-8 或 GBK（GB18030）编码的文本。"_s;
}

// The whole of `bytes` in `encoding`, or nullopt at the first byte that does not decode.
std::optional<QString> decodeStrictly(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// GB18030 holds GBK and every Unicode character, so one converter reads both. glibc's
// iconv does it, as for the quick codes; Qt's own codecs lack it without ICU.
std::optional<QString> decodeGb18030(QByteArrayView bytes)
{
    const iconv_t opened = iconv_open("UTF-8", "GB18030");
    if (opened == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    const std::unique_ptr<void, int (*)(iconv_t)> owner(opened, iconv_close);
    // No GB18030 character takes more than four bytes in UTF-8 nor fewer than one here.
    QByteArray utf8(bytes.size() * 4 + 4, Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = std::size_t(bytes.size());
    char* out = utf8.data();
    std::size_t outLeft = std::size_t(utf8.size());
    if (iconv(opened, &in, &inLeft, &out, &outLeft) == std::size_t(-1))
        return std::nullopt;
    utf8.truncate(utf8.size() - qsizetype(outLeft));
    return QString::fromUtf8(utf8);
}

bool holdsNul(const QString& text)
{
    return text.contains(QChar(u'\0'));
}

} // namespace

QString decodeBillText(const QByteArray& bytes)
{
    std::optional<QString> text;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        text = decodeStrictly(QStringConverter::Utf8, QByteArrayView(bytes).sliced(3));
    else if (bytes.startsWith("\xFF\xFE"))
        text = decodeStrictly(QStringConverter::Utf16LE, QByteArrayView(bytes).sliced(2));
    else if (bytes.startsWith("\xFE\xFF"))
        text = decodeStrictly(QStringConverter::Utf16BE, QByteArrayView(bytes).sliced(2));
    else if (!(text = decodeStrictly(QStringConverter::Utf8, bytes)))
        text = decodeGb18030(bytes);
    // A binary file may decode as GB18030 byte by byte; a bill never holds a NUL.
    if (!text || holdsNul(*text))
        throw BillReadError(unreadableText());
    return *text;
}
