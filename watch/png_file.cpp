#include "watch/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <unistd.h>

namespace {

// libpng reports its errors by longjmp; the message is kept for the caller.
void OnPngError(png_structp png, png_const_charp message) {
    auto* text = static_cast<std::string*>(png_get_error_ptr(png));
    *text = message;
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

bool Encode(const CBitmap& bitmap, std::FILE* file, std::string* reason) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, reason, OnPngError, OnPngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row(static_cast<std::size_t>(bitmap.Width()) * 3);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.Width()),
                 static_cast<png_uint_32>(bitmap.Height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < bitmap.Height(); ++y) {
        const Pixel* pixels = bitmap.Bits() + static_cast<std::ptrdiff_t>(y) * bitmap.Stride();
        for (int x = 0; x < bitmap.Width(); ++x) {
            row[3 * x] = static_cast<png_byte>(pixels[x] >> 16);
            row[3 * x + 1] = static_cast<png_byte>(pixels[x] >> 8);
            row[3 * x + 2] = static_cast<png_byte>(pixels[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool WritePng(const CBitmap& bitmap, const std::string& path, std::string* error) {
    if (bitmap.Width() < 1 || bitmap.Height() < 1) {
        *error = "nothing to draw into " + path;
        return false;
    }
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wbx");
    if (!file) {
        *error = "cannot create " + temporary + ": " + std::strerror(errno);
        return false;
    }
    std::string reason;
    bool ok = Encode(bitmap, file, &reason);
    if (std::fflush(file) != 0 && ok) {
        reason = std::strerror(errno);
        ok = false;
    }
    if (std::fclose(file) != 0 && ok) {
        reason = std::strerror(errno);
        ok = false;
    }
    // link, not rename: the picture takes its name only if no file has it.
    if (ok && link(temporary.c_str(), path.c_str()) != 0) {
        reason = errno == EEXIST ? "it exists; a file is never replaced" : std::strerror(errno);
        ok = false;
    }
    std::remove(temporary.c_str());
    if (!ok)
        *error = "cannot write " + path + ": " + (reason.empty() ? "libpng failed" : reason);
    return ok;
}
