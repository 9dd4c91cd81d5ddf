#include "jpegencoder.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

// Frees the buffer libjpeg allocates for its in-memory output.
struct OutputBuffer
{
    unsigned char* data = nullptr;
    unsigned long size = 0;
    ~OutputBuffer() { std::free(data); }
};

struct Settings
{
    int quality;
    int colourSampling; // pixels per colour sample, across and down
};

Settings settingsFor(const QImage& image)
{
    if (image.devicePixelRatio() > 1)
        return {85, 2};
    return {90, 1};
}

} // namespace

QByteArray encodeJpeg(const QImage& image)
{
    const Settings settings = settingsFor(image);
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // libjpeg's default error handler prints the message and exits the process, which
    // fails the build step loudly: what a build tool should do.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    OutputBuffer output;
    jpeg_mem_dest(&info, &output.data, &output.size);
    info.image_width = static_cast<JDIMENSION>(rgb.width());
    info.image_height = static_cast<JDIMENSION>(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, settings.quality, TRUE);
    info.optimize_coding = TRUE;
    // Sampling factors are relative: the brightness component samples `colourSampling`
    // times as often as the two colour components.
    for (int component = 0; component < info.num_components; ++component) {
        const int factor = component == 0 ? settings.colourSampling : 1;
        info.comp_info[component].h_samp_factor = factor;
        info.comp_info[component].v_samp_factor = factor;
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uchar*>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return QByteArray(reinterpret_cast<const char*>(output.data),
                      static_cast<qsizetype>(output.size));
}
