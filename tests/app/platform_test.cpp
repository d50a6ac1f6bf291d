// Guards for the ground the other tests stand on: the code page, the pointer size and libjpeg.
#include <windows.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>

TEST(Platform, AnsiCodePageIsPinnedTo1252)
{
    EXPECT_EQ(1252u, GetACP());
}

namespace
{

// libjpeg hands its error handler only the address of mgr, so mgr has to stay the first member:
// the cast back to JpegError relies on both having the same address.
struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

// Replaces libjpeg's default error_exit, which would end the whole test process. libjpeg requires
// that this handler does not return, so it jumps back to the setjmp of the calling test.
void OnJpegError(j_common_ptr info)
{
    longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Encodes a small two-colour RGB picture: the left half red, the right half blue.
std::vector<unsigned char> EncodeSample(int w, int h)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With out null and size 0, libjpeg allocates the buffer itself and grows it as needed. It
    // belongs to the caller afterwards, hence the copy and the free below.
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(w * 3);
    for (int x = 0; x < w; ++x) {
        bool left = x < w / 2;
        row[x * 3 + 0] = left ? 255 : 0;
        row[x * 3 + 1] = 0;
        row[x * 3 + 2] = left ? 0 : 255;
    }
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<unsigned char> bytes(out, out + size);
    jpeg_destroy_compress(&c);
    free(out);
    return bytes;
}

} // namespace

TEST(Platform, LibjpegDecodesToBgr)
{
    auto bytes = EncodeSample(32, 16);
    jpeg_decompress_struct d{};
    JpegError err{};
    d.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnJpegError;
    // The jump target has to be set before the first libjpeg call that can fail; an error further
    // down lands here with a nonzero result.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&d);
        FAIL() << "libjpeg reported an error";
    }
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, bytes.data(), bytes.size());
    ASSERT_EQ(JPEG_HEADER_OK, jpeg_read_header(&d, TRUE));
    // The output format is chosen after the header is read, which sets the defaults, and before
    // decompression starts.
    d.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&d);
    ASSERT_EQ(32u, d.output_width);
    ASSERT_EQ(3, d.output_components);
    std::vector<unsigned char> row(d.output_width * 3);
    JSAMPROW r = row.data();
    jpeg_read_scanlines(&d, &r, 1);
    // BGR order: blue first. Pixel 2 is red, pixel 29 blue, within JPEG's tolerance.
    EXPECT_GT(row[2 * 3 + 2], 200);
    EXPECT_LT(row[2 * 3 + 0], 60);
    EXPECT_GT(row[29 * 3 + 0], 200);
    EXPECT_LT(row[29 * 3 + 2], 60);
    // Only one of the 16 rows was read, and jpeg_finish_decompress would report that as an error;
    // the abort drops the rest.
    jpeg_abort_decompress(&d);
    jpeg_destroy_decompress(&d);
}

TEST(Platform, GarbageIsNotAJpeg)
{
    unsigned char junk[64] = {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'};
    jpeg_decompress_struct d{};
    JpegError err{};
    d.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnJpegError;
    // Keeps libjpeg's error text off stderr, since the failure is expected here.
    err.mgr.output_message = [](j_common_ptr) {};
    bool failed = false;
    if (setjmp(err.jump)) {
        failed = true;
    } else {
        jpeg_create_decompress(&d);
        jpeg_mem_src(&d, junk, sizeof junk);
        jpeg_read_header(&d, TRUE);
    }
    jpeg_destroy_decompress(&d);
    EXPECT_TRUE(failed);
}
