// 32-bit surfaces and their PNG pictures.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <png.h>

#include "platform/gdi/Gdi.h"

// Old contents never survive. If the pixel count stays the same, as from 4 by 2 to 2 by 4, the
// storage is kept and refilled.
void TSurface::Resize(int w, int h, uint32_t fill) {
    Width = std::max(w, 0);
    Height = std::max(h, 0);
    // Grown from nothing, the pixels are zeroed by one memset; another fill goes eight at a time
    // (FillPixels), where assign's loop stores one pixel per instruction.
    const size_t count = size_t(Width) * size_t(Height);
    if (Pixels.size() != count) {
        // Clearing first makes resize zero every element. Without it a growing surface would keep
        // its old pixels, and the early return for a zero fill would leave them there.
        Pixels.clear();
        Pixels.resize(count);
        if (fill == 0) return;
    }
    FillPixels(Pixels.data(), count, fill);
}

uint32_t TSurface::PixelRGB(int x, int y) const {
    // Outside the surface the result is 0, which cannot be told from a black pixel.
    if (x < 0 || y < 0 || x >= Width || y >= Height) return 0;
    return Pixels[size_t(y) * size_t(Width) + size_t(x)];
}

COLORREF TSurface::PixelColor(int x, int y) const {
    uint32_t p = PixelRGB(x, y);
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

namespace {

// libpng does not allow an error handler to return, so this one jumps to the setjmp in WritePng.
void PngError(png_structp png, png_const_charp message) {
    std::fprintf(stderr, "SavePng: %s\n", message);
    png_longjmp(png, 1);
}

// The libpng part: no C++ object with a destructor lives in this frame, because errors arrive by longjmp.
bool WritePng(FILE* file, const TSurface& surface, png_bytep row) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // An error in any later png call lands here a second time with a non-zero value, so both kinds
    // of failure share one cleanup. The row buffer belongs to the caller and is freed there.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(surface.Width), static_cast<png_uint_32>(surface.Height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < surface.Height; ++y) {
        const uint32_t* p = surface.Pixels.data() + size_t(y) * size_t(surface.Width);
        for (int x = 0; x < surface.Width; ++x) {
            // The pixel 0x112233 becomes the bytes 11, 22, 33; the top byte is dropped.
            row[3 * x] = static_cast<png_byte>(p[x] >> 16);
            row[3 * x + 1] = static_cast<png_byte>(p[x] >> 8);
            row[3 * x + 2] = static_cast<png_byte>(p[x]);
        }
        png_write_row(png, row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool SavePng(const TSurface& surface, const std::string& path) {
    if (surface.Width <= 0 || surface.Height <= 0 ||
        surface.Pixels.size() != size_t(surface.Width) * size_t(surface.Height)) {
        std::fprintf(stderr, "SavePng: %s: the surface has no pixels\n", path.c_str());
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "SavePng: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    std::vector<png_byte> row(size_t(surface.Width) * 3);
    bool ok = WritePng(file, surface, row.data());
    // Buffered data may reach the disk only at the close, so a full disk can show up here first.
    // On failure the partial file stays in place.
    if (std::fclose(file) != 0) ok = false;
    if (!ok) std::fprintf(stderr, "SavePng: writing %s failed\n", path.c_str());
    return ok;
}
