// The logo beside the main window: looked up in the current folder only, and
// a file that cannot be read or held leaves the area blank while the console
// starts and connects as usual.
#include "liveconsole.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <new>

// Every block that operator new hands out in this program passes here: a test
// can see the largest one asked for, and refuse large ones as a 32-bit
// process whose address space is used up would.
namespace {
std::atomic<size_t> largestAsked{0};
std::atomic<size_t> refuseFrom{SIZE_MAX};
} // namespace

void* operator new(size_t n)
{
    size_t seen = largestAsked.load();
    while (n > seen && !largestAsked.compare_exchange_weak(seen, n)) {
    }
    if (n < refuseFrom.load())
        if (void* p = HeapAlloc(GetProcessHeap(), 0, n ? n : 1))
            return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    if (p)
        HeapFree(GetProcessHeap(), 0, p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

using namespace consoletest;

namespace {

const char* const LOGO = "\\brevanelogosmall.png";

// An RGB image of width x height whose rows all hold the same pattern.
bool WritePng(const std::string& path, int width, int height)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row(size_t(width) * 3);
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = (unsigned char)(i % 3 == 0 ? 200 : i % 7);
    for (int y = 0; y < height; ++y)
        png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return fclose(f) == 0;
}

void PutChunk(std::string& file, const char* type, const std::string& data)
{
    auto be32 = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            file += char((v >> shift) & 0xFF);
    };
    be32(uint32_t(data.size()));
    std::string typed = std::string(type) + data;
    file += typed;
    be32(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

// A file of a few dozen bytes whose header claims width x height RGBA pixels:
// a valid signature and header, then the start of a data stream that breaks
// off.
bool WriteClaimingPng(const std::string& path, uint32_t width, uint32_t height)
{
    std::string file("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            header += char((v >> shift) & 0xFF);
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA, no interlace
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", std::string("\x78\x9c\x62\x60", 4));
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool written = fwrite(file.data(), 1, file.size(), f) == file.size();
    return fclose(f) == 0 && written;
}

// A folder of this test's own, made the current one (each case runs in a
// process of its own, so the other cases keep theirs).
std::string OwnCurrentFolder(const char* name)
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string dir = std::string(temp) + "brevane_logo_" + name + "_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(dir.c_str(), nullptr);
    SetCurrentDirectoryA(dir.c_str());
    return dir;
}

void RemoveFolder(const std::string& dir)
{
    SetCurrentDirectoryA("..");
    DeleteFileA((dir + LOGO).c_str());
    RemoveDirectoryA((dir + "\\other").c_str());
    RemoveDirectoryA(dir.c_str());
}

TEST(Logo, APngInTheCurrentFolderIsShown)
{
    std::string dir = OwnCurrentFolder("png");
    ASSERT_TRUE(WritePng(dir + LOGO, 4, 2));
    {
        LiveConsole c;
        ASSERT_TRUE(c.Start());
        Image logo = c.win->lblImg.GetImage();
        EXPECT_EQ(logo.GetWidth(), 4);
        EXPECT_EQ(logo.GetHeight(), 2);
    }
    RemoveFolder(dir);
}

TEST(Logo, AMissingOrBrokenLogoLeavesTheAreaBlank)
{
    std::string dir = OwnCurrentFolder("broken");
    {
        LiveConsole c; // no file at all
        ASSERT_TRUE(c.Start());
        EXPECT_TRUE(c.win->lblImg.GetImage().IsEmpty());
    }
    FILE* f = fopen((dir + LOGO).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("GIF89a not a png at all", f);
    fclose(f);
    {
        LiveConsole c;
        ASSERT_TRUE(c.Start());
        EXPECT_TRUE(c.win->lblImg.GetImage().IsEmpty());
    }
    // A logo in another folder (as beside the program) is not looked for.
    ASSERT_TRUE(WritePng(dir + LOGO, 4, 2));
    CreateDirectoryA((dir + "\\other").c_str(), nullptr);
    SetCurrentDirectoryA((dir + "\\other").c_str());
    {
        LiveConsole c;
        ASSERT_TRUE(c.Start());
        EXPECT_TRUE(c.win->lblImg.GetImage().IsEmpty());
    }
    SetCurrentDirectoryA(dir.c_str());
    RemoveFolder(dir);
}

// A header may claim any size: nothing of that size is asked for, the area
// stays blank, and the console comes up and connects.
TEST(Logo, AHugeClaimedSizeIsRefusedBeforeAnythingIsAllocated)
{
    std::string dir = OwnCurrentFolder("huge");
    const uint32_t sides[] = {8192, 30000};
    for (uint32_t side : sides) {
        SCOPED_TRACE(side);
        ASSERT_TRUE(WriteClaimingPng(dir + LOGO, side, side));
        const unsigned long long claimed = 4ull * side * side;
        largestAsked = 0;
        {
            LiveConsole c;
            ASSERT_TRUE(c.Start());
            EXPECT_TRUE(IsConnected);
            EXPECT_TRUE(c.win->lblImg.GetImage().IsEmpty());
            EXPECT_LT(largestAsked.load(), claimed / 100) << "of " << claimed << " bytes claimed";
        }
    }
    RemoveFolder(dir);
}

// Memory that runs out part-way through reading a good logo leaves the area
// blank as an unreadable file does; the console starts and connects.
TEST(Logo, OutOfMemoryWhileReadingLeavesTheAreaBlank)
{
    std::string dir = OwnCurrentFolder("memory");
    ASSERT_TRUE(WritePng(dir + LOGO, 1024, 1024));
    {
        LiveConsole c; // the file itself is good
        ASSERT_TRUE(c.Start());
        EXPECT_EQ(c.win->lblImg.GetImage().GetSize(), Size(1024, 1024));
    }
    {
        LiveConsole c;
        refuseFrom = 1 << 20; // the pixels need 4 MB
        bool started = c.Start();
        refuseFrom = SIZE_MAX;
        ASSERT_TRUE(started);
        EXPECT_TRUE(IsConnected);
        EXPECT_TRUE(c.win->lblImg.GetImage().IsEmpty());
    }
    RemoveFolder(dir);
}

} // namespace
