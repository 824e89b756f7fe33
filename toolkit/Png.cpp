// PNG reading through libpng's simplified API. Any failure gives an empty
// image and nothing else: no message, no exception.
#include "Draw.h"

#include <png.h>

#include <cstring>

namespace Upp {

Image PngEncoder::LoadImageData(const String& data)
{
    png_image img;
    memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data.Begin(), (size_t)data.GetLength()))
        return Image();
    // A logo is small; refuse sizes that only a broken or hostile file claims.
    if (img.width == 0 || img.height == 0 || (unsigned long long)img.width * img.height > (1ull << 26)) {
        png_image_free(&img);
        return Image();
    }
    img.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&img);
        return Image();
    }
    return Image::FromRGBA((int)img.width, (int)img.height, rgba.data());
}

Image PngEncoder::LoadImageFile(const char* path)
{
    if (!path) return Image();
    HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return Image();
    LARGE_INTEGER size = {};
    String data;
    if (GetFileSizeEx(f, &size) && size.QuadPart > 0 && size.QuadPart < (64ll << 20)) {
        std::string buf((size_t)size.QuadPart, '\0');
        DWORD got = 0;
        if (ReadFile(f, &buf[0], (DWORD)buf.size(), &got, nullptr) && got == buf.size())
            data = String(buf);
    }
    CloseHandle(f);
    return data.IsEmpty() ? Image() : LoadImageData(data);
}

} // namespace Upp
