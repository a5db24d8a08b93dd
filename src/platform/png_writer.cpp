#include "platform/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

namespace quorlane {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// libpng reports errors by a long jump back into this function, so it holds no object with a
// destructor: the row buffer is owned by the caller.
bool encode(std::FILE* file, const std::uint32_t* pixels, int width, int height, png_bytep row) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* source = pixels + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<png_byte>(source[x] >> 16);
            row[3 * x + 1] = static_cast<png_byte>(source[x] >> 8);
            row[3 * x + 2] = static_cast<png_byte>(source[x]);
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Encodes into a file opened for writing and closes it; true when every byte reached it.
bool encodeAndClose(std::unique_ptr<std::FILE, FileCloser> file, const std::uint32_t* pixels,
                    int width, int height) {
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
    const bool encoded = encode(file.get(), pixels, width, height, row.data());
    // A full disk may only show when the last bytes are flushed.
    return std::fclose(file.release()) == 0 && encoded;
}

bool validImage(const std::uint32_t* pixels, int width, int height) {
    return pixels != nullptr && width > 0 && height > 0;
}

}  // namespace

bool writePng(const std::string& path, const std::uint32_t* pixels, int width, int height) {
    if (!validImage(pixels, width, height)) return false;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    return file && encodeAndClose(std::move(file), pixels, width, height);
}

NewPngResult writeNewPng(const std::string& path, const std::uint32_t* pixels, int width,
                         int height) {
    if (!validImage(pixels, width, height)) return NewPngResult::Failed;
    // "x": the file is created with O_EXCL, or not at all.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wbx"));
    if (!file) return errno == EEXIST ? NewPngResult::Exists : NewPngResult::Failed;
    if (encodeAndClose(std::move(file), pixels, width, height)) return NewPngResult::Written;
    std::remove(path.c_str());  // ours alone: this call created it
    return NewPngResult::Failed;
}

}  // namespace quorlane
