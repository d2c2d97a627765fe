// Cartridge loading: plain and interleaved images, the size rules that tell them apart, the
// 4 MB cap, and the files that must be refused without touching the cartridge memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "core/fileio.h"
#include "core/genesis.h"
#include "core/loadrom.h"

namespace {

const size_t CART_SIZE = sizeof cart_rom;

// A recognisable image: no two nearby bytes alike, and the size mixed in.
std::vector<uint8_t> make_image(size_t size)
{
    std::vector<uint8_t> v(size);
    uint32_t x = 0x9E3779B9u ^ (uint32_t)size;
    for (size_t i = 0; i < size; i++) {
        x = x * 1664525u + 1013904223u;
        v[i] = (uint8_t)(x >> 24);
    }
    return v;
}

// The copier's format: a 512-byte header, then 16 KB blocks with the odd-address bytes in
// the first half and the even-address bytes in the second; a short tail as it stands.
std::vector<uint8_t> interleave(const std::vector<uint8_t>& plain)
{
    std::vector<uint8_t> out(512, 0xEE);
    size_t whole = plain.size() / 0x4000 * 0x4000;
    for (size_t b = 0; b < whole; b += 0x4000) {
        for (size_t j = 0; j < 0x2000; j++)
            out.push_back(plain[b + 2 * j + 1]);
        for (size_t j = 0; j < 0x2000; j++)
            out.push_back(plain[b + 2 * j]);
    }
    out.insert(out.end(), plain.begin() + (long)whole, plain.end());
    return out;
}

class Load : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override
    {
        char tmpl[] = "/tmp/tralvin-load-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }

    void TearDown() override
    {
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }

    std::string write_file(const char* name, const std::vector<uint8_t>& bytes)
    {
        std::string path = dir + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        if (!bytes.empty()) {
            EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        }
        std::fclose(f);
        return path;
    }

    // cart_rom holds want from element 0 in file order, then zeros.
    static void expect_cartridge(const std::vector<uint8_t>& want)
    {
        size_t n = std::min(want.size(), CART_SIZE);
        EXPECT_EQ(std::memcmp(cart_rom, want.data(), n), 0) << "image differs";
        size_t nonzero = 0;
        for (size_t i = n; i < CART_SIZE; i++)
            nonzero += cart_rom[i] != 0;
        EXPECT_EQ(nonzero, 0u) << "bytes left behind the image";
    }

    // A refused load leaves every byte of cart_rom as it was.
    static void expect_refused(const std::string& path)
    {
        std::memset(cart_rom, 0xA5, CART_SIZE);
        cart_rom[12345] = 0x11;
        EXPECT_EQ(load_rom(path.c_str()), 0) << path;
        size_t changed = 0;
        for (size_t i = 0; i < CART_SIZE; i++)
            changed += cart_rom[i] != (i == 12345 ? 0x11 : 0xA5);
        EXPECT_EQ(changed, 0u) << path;
    }
};

TEST_F(Load, PlainImagesOfSeveralSizes)
{
    // Each size has an even number of 512-byte units, or fewer than one.
    for (size_t size : {size_t(2), size_t(511), size_t(1024), size_t(2048), size_t(0x8000),
                        size_t(0x20000), size_t(0x100000), size_t(0x300400), CART_SIZE}) {
        SCOPED_TRACE("size " + std::to_string(size));
        std::memset(cart_rom, 0xA5, CART_SIZE);
        std::vector<uint8_t> image = make_image(size);
        ASSERT_EQ(load_rom(write_file("plain.bin", image).c_str()), 1);
        expect_cartridge(image);
    }
}

TEST_F(Load, ImagesOverFourMegabytesKeepTheirFirstFour)
{
    std::vector<uint8_t> image = make_image(5 * 1024 * 1024);
    ASSERT_EQ(load_rom(write_file("big.bin", image).c_str()), 1);
    EXPECT_EQ(std::memcmp(cart_rom, image.data(), CART_SIZE), 0);
}

TEST_F(Load, InterleavedImagesAreUndone)
{
    // 512 + 32 blocks; the same with a 256-byte tail; 64 blocks with a 15,361-byte tail.
    for (size_t plain_size : {size_t(0x80000), size_t(0x80100), size_t(0x100000 + 0x3C01)}) {
        SCOPED_TRACE("plain size " + std::to_string(plain_size));
        std::vector<uint8_t> plain = make_image(plain_size);
        std::vector<uint8_t> file = interleave(plain);
        ASSERT_EQ((file.size() / 512) & 1, 1u) << "must look interleaved";
        std::memset(cart_rom, 0xA5, CART_SIZE);
        ASSERT_EQ(load_rom(write_file("game.smd", file).c_str()), 1);
        expect_cartridge(plain);
    }
}

// 1,000 bytes is one odd 512-byte unit: a header and a 488-byte tail, taken unchanged.
TEST_F(Load, ThousandBytesIsAHeaderAndAShortTail)
{
    std::vector<uint8_t> file = make_image(1000);
    ASSERT_EQ(load_rom(write_file("odd.bin", file).c_str()), 1);
    expect_cartridge(std::vector<uint8_t>(file.begin() + 512, file.end()));
}

TEST_F(Load, DeinterleaveBlockInPlace)
{
    std::vector<uint8_t> plain = make_image(0x4000);
    std::vector<uint8_t> file = interleave(plain);
    deinterleave_block(file.data() + 512);
    EXPECT_EQ(std::memcmp(file.data() + 512, plain.data(), 0x4000), 0);
}

TEST_F(Load, RefusedFilesLeaveTheCartridgeAlone)
{
    expect_refused(write_file("empty.bin", {}));
    expect_refused(dir + "/missing.bin");
    expect_refused(dir);  // a directory opens on Linux, but is no image
    expect_refused("");
}

// A file system that reports a size its read does not deliver.
TEST_F(Load, ShortReadIsRefused)
{
    const char* path = "/sys/devices/system/cpu/online";
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 64)
        GTEST_SKIP() << path << " is not a sysfs file here";
    expect_refused(path);
}

TEST_F(Load, LoadArchiveGivesTheWholeFile)
{
    std::vector<uint8_t> image = make_image(70000);
    std::string path = write_file("whole.bin", image);
    uint64_t size = 0;
    uint8_t* buffer = load_archive(path.c_str(), &size);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(size, image.size());
    EXPECT_EQ(std::memcmp(buffer, image.data(), image.size()), 0);
    std::free(buffer);
    size = 77;
    EXPECT_EQ(load_archive(dir.c_str(), &size), nullptr);
    EXPECT_EQ(size, 77u);
}

TEST_F(Load, ZipAndGzipHelpers)
{
    EXPECT_EQ(check_zip(write_file("a.zip", {'P', 'K', 3, 4}).c_str()), 1);
    EXPECT_EQ(check_zip(write_file("b.bin", {'P', 'k'}).c_str()), 0);
    EXPECT_EQ(check_zip(write_file("c.bin", {'P'}).c_str()), 0);
    EXPECT_EQ(check_zip((dir + "/none").c_str()), 0);

    std::vector<uint8_t> data = make_image(200000);
    std::string gz = dir + "/d.gz";
    gzFile out = gzopen(gz.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(gzwrite(out, data.data(), (unsigned)data.size()), (int)data.size());
    gzclose(out);
    gzFile in = gzopen(gz.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(gzsize(in), 200000);
    uint8_t first = 0;
    EXPECT_EQ(gzread(in, &first, 1), 1) << "rewound after counting";
    EXPECT_EQ(first, data[0]);
    gzclose(in);
}

// A real cartridge whose name suggests the copier format but whose size does not.
TEST_F(Load, TgunIsPlainDespiteItsName)
{
    std::string path = std::string(TRALVIN_ROMS_DIR) + "/tgunii.smd";
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        GTEST_SKIP() << path << " not found (the shared cartridge folder is absent)";
    std::vector<uint8_t> file;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        file.insert(file.end(), buf, buf + n);
    std::fclose(f);
    ASSERT_EQ(load_rom(path.c_str()), 1);
    expect_cartridge(file);
    EXPECT_EQ(std::memcmp(cart_rom + 0x100, "SEGA", 4), 0);
}

}  // namespace
