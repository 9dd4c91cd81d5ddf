#include "jpegdecoder.h"

#include <QSysInfo>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

// The pictures are decoded straight into the layout Qt draws opaque pictures from
// (QImage::Format_RGB32: one 32-bit 0xffRRGGBB word per pixel), so showing one costs no
// conversion pass and no second copy; libjpeg-turbo writes the 0xff itself.
constexpr J_COLOR_SPACE Rgb32Order =
    QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// libjpeg reports a fatal error by calling error_exit, which must not return. It jumps
// back to the setjmp of the step that was running; the message is kept for the caller.
struct ErrorManager
{
    jpeg_error_mgr base; // first, so that libjpeg's pointer to it is a pointer to us
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void abandonPicture(j_common_ptr info)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    errors->base.format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings (a picture cut short, for one) are left to libjpeg's own recovery, which
// still yields a picture; they are not printed.
void dropWarning(j_common_ptr) {}

// One decompression. The steps that call into libjpeg each set their own jump target
// and hold no C++ objects, so a longjmp never skips a destructor.
class Decompression final
{
public:
    Decompression()
    {
        m_info.err = jpeg_std_error(&m_errors.base);
        m_errors.base.error_exit = abandonPicture;
        m_errors.base.output_message = dropWarning;
        m_errors.message[0] = '\0';
    }
    ~Decompression() { jpeg_destroy_decompress(&m_info); }
    Decompression(const Decompression&) = delete;
    Decompression& operator=(const Decompression&) = delete;

    // Reads the header and starts decompressing to QImage::Format_RGB32.
    bool start(const QByteArray& bytes)
    {
        if (setjmp(m_errors.jump))
            return false;
        jpeg_create_decompress(&m_info);
        jpeg_mem_src(&m_info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                     static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&m_info, TRUE);
        m_info.out_color_space = Rgb32Order;
        jpeg_start_decompress(&m_info);
        return true;
    }

    // Decodes every row into `image`, which has the output size and 4 bytes per pixel.
    bool readInto(QImage* image)
    {
        if (setjmp(m_errors.jump))
            return false;
        while (m_info.output_scanline < m_info.output_height) {
            JSAMPROW row = image->scanLine(static_cast<int>(m_info.output_scanline));
            jpeg_read_scanlines(&m_info, &row, 1);
        }
        jpeg_finish_decompress(&m_info);
        return true;
    }

    QSize size() const
    {
        return QSize(static_cast<int>(m_info.output_width), static_cast<int>(m_info.output_height));
    }
    QString message() const { return QString::fromLocal8Bit(m_errors.message); }

private:
    jpeg_decompress_struct m_info{};
    ErrorManager m_errors{};
};

} // namespace

QImage decodeJpeg(const QByteArray& bytes)
{
    Decompression decompression;
    if (!decompression.start(bytes))
        throw SkinPictureError(decompression.message().toStdString());
    QImage image(decompression.size(), QImage::Format_RGB32);
    if (image.isNull())
        throw SkinPictureError("JPEG picture too large to hold in memory");
    if (!decompression.readInto(&image))
        throw SkinPictureError(decompression.message().toStdString());
    return image;
}
