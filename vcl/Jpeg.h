#pragma once
// Decoding JPEG pictures (libjpeg) into device-independent bitmaps.

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

namespace vcl
{

// A 24-bit top-down picture: rows of blue-green-red triples, each row padded to 4 bytes.
struct TDib {
    int Width = 0;
    int Height = 0;
    std::vector<unsigned char> Bits;

    int Stride() const { return (Width * 3 + 3) & ~3; }
    bool Empty() const { return Width <= 0 || Height <= 0; }
    COLORREF Pixel(int x, int y) const;
    // Draws the picture unscaled with its top-left corner at (x, y).
    void Draw(HDC dc, int x, int y) const;
    // The picture resampled to width x height with the system's smooth filter (HALFTONE); the same
    // picture at its own size; empty when the system cannot make it.
    TDib StretchedTo(int width, int height) const;
};

// Decodes a JPEG file held in memory. False, with the decoder's message in error, when the data is
// not a JPEG picture the decoder can read.
bool DecodeJpeg(const void* data, size_t size, TDib& picture, std::string* error = nullptr);

} // namespace vcl
