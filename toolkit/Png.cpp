// PNG reading through libpng's simplified API. Any failure gives an empty
// image and nothing else: no message, no exception.
#include "Draw.h"

#include <png.h>

#include <cstring>
#include <new>
#include <vector>

namespace Upp {

namespace {

// Images read from files are pictures for controls (logos, icons), never
// photographs. 4 megapixels is far beyond any of them and costs at most 16 MB
// of pixels, twice that while the decoded rows become the image: room that a
// 32-bit process (2 GB of address space) always finds. The header of a file
// of a few hundred bytes may claim any size; 8192 x 8192 alone would ask for
// half a gigabyte before a single row is read.
const unsigned long long MAX_PIXELS = 1ull << 22;

// libpng's state of one image, freed however the reading ends.
struct PngRead {
    png_image img;
    PngRead()
    {
        memset(&img, 0, sizeof img);
        img.version = PNG_IMAGE_VERSION;
    }
    ~PngRead() { png_image_free(&img); }
};

// An open file, closed however the reading ends.
struct OpenFile {
    HANDLE h;
    explicit OpenFile(const char* path)
        : h(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    ~OpenFile()
    {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
};

Image Decode(const String& data)
{
    PngRead png;
    png_image& img = png.img;
    if (!png_image_begin_read_from_memory(&img, data.Begin(), (size_t)data.GetLength()))
        return Image();
    // Checked before anything is allocated: a broken or hostile header can
    // claim any size.
    if (img.width == 0 || img.height == 0 || (unsigned long long)img.width * img.height > MAX_PIXELS)
        return Image();
    img.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr))
        return Image();
    return Image::FromRGBA((int)img.width, (int)img.height, rgba.data());
}

// The file's bytes; empty when it is missing, unreadable, empty or larger
// than 64 MB.
String FileBytes(const char* path)
{
    OpenFile f(path);
    LARGE_INTEGER size = {};
    if (f.h == INVALID_HANDLE_VALUE || !GetFileSizeEx(f.h, &size) || size.QuadPart <= 0 ||
        size.QuadPart >= (64ll << 20))
        return String();
    std::string buf((size_t)size.QuadPart, '\0');
    DWORD got = 0;
    if (!::ReadFile(f.h, &buf[0], (DWORD)buf.size(), &got, nullptr) || got != buf.size())
        return String();
    return String(buf);
}

// Out of memory anywhere in reading a file gives no image, as an unreadable
// file does: a picture is never worth ending the program for. The guards
// above free what was taken on the way.
template <class Read>
Image NoImageWithoutMemory(Read read)
{
    try {
        return read();
    }
    catch (const std::bad_alloc&) {
        return Image();
    }
}

} // namespace

Image PngEncoder::LoadImageData(const String& data)
{
    return NoImageWithoutMemory([&] { return Decode(data); });
}

Image PngEncoder::LoadImageFile(const char* path)
{
    if (!path) return Image();
    return NoImageWithoutMemory([&] {
        String data = FileBytes(path);
        return data.IsEmpty() ? Image() : Decode(data);
    });
}

} // namespace Upp
