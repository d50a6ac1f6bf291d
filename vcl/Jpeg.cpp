/*
 * Decodes JPEG data into 24-bit pictures and draws or resamples them through GDI. DecodeJpeg
 * supplies the decoder state and a scratch picture, and DecodeInto runs libjpeg over them; a fatal
 * error jumps from OnFatal back into DecodeInto, which cleans up and reports failure. Rows are
 * kept top-down with the 4-byte padding GDI expects, so one buffer layout serves decoding, drawing
 * and stretching.
 */
#include "vcl/Jpeg.h"

#include "vcl/GdiHandles.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace vcl
{

namespace
{

// The decoder's state lives in the caller's frame, so nothing local to the setjmp frame is modified
// between setjmp and longjmp.
struct Decoder {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jmp_buf jump{};
    char message[JMSG_LENGTH_MAX]{};
};

void OnFatal(j_common_ptr info)
{
    // The default handler calls exit(); return to DecodeInto instead.
    auto* decoder = reinterpret_cast<Decoder*>(info->client_data);
    (*info->err->format_message)(info, decoder->message);
    longjmp(decoder->jump, 1);
}

void OnWarning(j_common_ptr) {}

bool DecodeInto(Decoder& d, const void* data, size_t size, TDib& out)
{
    d.info.err = jpeg_std_error(&d.errors);
    d.errors.error_exit = OnFatal;
    d.errors.output_message = OnWarning;
    d.info.client_data = &d;
    // Set before the first libjpeg call that can fail. A fatal error lands here with 1; info
    // started zeroed, so destroying it is harmless even if creation itself failed.
    if (setjmp(d.jump)) {
        jpeg_destroy_decompress(&d.info);
        return false;
    }
    jpeg_create_decompress(&d.info);
    jpeg_mem_src(&d.info, static_cast<const unsigned char*>(data), static_cast<unsigned long>(size));
    jpeg_read_header(&d.info, TRUE);
    // Reading the header picks a default output colour space, so this override belongs between it
    // and the start of decompression.
    d.info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&d.info);
    out.Width = static_cast<int>(d.info.output_width);
    out.Height = static_cast<int>(d.info.output_height);
    // Stride pads each row: a width of 5 needs 15 bytes and takes (15 + 3) & ~3 = 16.
    out.Bits.assign(static_cast<size_t>(out.Stride()) * static_cast<size_t>(out.Height), 0);
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = out.Bits.data() + static_cast<size_t>(d.info.output_scanline) * out.Stride();
        jpeg_read_scanlines(&d.info, &row, 1);
    }
    jpeg_finish_decompress(&d.info);
    jpeg_destroy_decompress(&d.info);
    return true;
}

} // namespace

COLORREF TDib::Pixel(int x, int y) const
{
    // The caller keeps x and y inside the picture. Bytes are stored blue first, hence the reversed
    // order for RGB.
    const unsigned char* p = Bits.data() + static_cast<size_t>(y) * Stride() + static_cast<size_t>(x) * 3;
    return RGB(p[2], p[1], p[0]);
}

namespace
{

BITMAPINFO TopDownInfo(int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

} // namespace

void TDib::Draw(HDC dc, int x, int y) const
{
    if (Empty())
        return;
    const BITMAPINFO info = TopDownInfo(Width, Height);
    SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(Width), static_cast<DWORD>(Height), 0, 0, 0,
                      static_cast<UINT>(Height), Bits.data(), &info, DIB_RGB_COLORS);
}

TDib TDib::StretchedTo(int width, int height) const
{
    if (width == Width && height == Height)
        return *this;
    TDib result;
    if (Empty() || width <= 0 || height <= 0)
        return result;
    const BITMAPINFO target = TopDownInfo(width, height);
    void* bits = nullptr;
    const MemoryDc dc(CreateCompatibleDC(nullptr));
    const BitmapHandle bitmap(CreateDIBSection(dc.get(), &target, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dc || !bitmap || !bits)
        return result;
    {
        const SelectedObject in = Select(dc.get(), bitmap.get());
        SetStretchBltMode(dc.get(), HALFTONE);
        SetBrushOrgEx(dc.get(), 0, 0, nullptr); // HALFTONE asks for the brush origin after the mode
        const BITMAPINFO source = TopDownInfo(Width, Height);
        StretchDIBits(dc.get(), 0, 0, width, height, 0, 0, Width, Height, Bits.data(), &source, DIB_RGB_COLORS,
                      SRCCOPY);
        // GDI may batch the stretch; flushing puts the pixels in place before they are read
        // directly through bits.
        GdiFlush();
    }
    result.Width = width;
    result.Height = height;
    const auto* first = static_cast<const unsigned char*>(bits);
    // The section's memory goes away with the bitmap, so the pixels are copied out; its rows have
    // the same padding as Stride.
    result.Bits.assign(first, first + static_cast<size_t>(result.Stride()) * static_cast<size_t>(height));
    return result;
}

bool DecodeJpeg(const void* data, size_t size, TDib& picture, std::string* error)
{
    Decoder decoder;
    TDib result;
    if (!DecodeInto(decoder, data, size, result)) {
        if (error)
            *error = decoder.message;
        return false;
    }
    // The caller's picture is replaced only after a successful decode; a failure part way leaves
    // it as it was.
    picture = std::move(result);
    return true;
}

} // namespace vcl
