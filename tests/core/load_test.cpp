// Cartridge loading: plain and interleaved images, the rule that tells them apart, the 4 MB
// cap, and the files that must be refused, at once, without touching the cartridge memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "core/fileio.h"
#include "core/genesis.h"
#include "core/loadrom.h"
#include "tests/shared_data.h"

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

    // A refused load leaves every byte of cart_rom as it was, and comes back: an open that
    // waits (on a named pipe, for a writer) is let through after a while and counts as a fault.
    static void expect_refused(const std::string& path)
    {
        std::memset(cart_rom, 0xA5, CART_SIZE);
        cart_rom[12345] = 0x11;
        std::future<int> result = std::async(std::launch::async, [&path] { return load_rom(path.c_str()); });
        if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "load_rom waits on " << path;
            while (result.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
                int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0)
                    close(writer);
            }
        }
        EXPECT_EQ(result.get(), 0) << path;
        size_t changed = 0;
        for (size_t i = 0; i < CART_SIZE; i++)
            changed += cart_rom[i] != (i == 12345 ? 0x11 : 0xA5);
        EXPECT_EQ(changed, 0u) << path;
    }
};

TEST_F(Load, PlainImagesOfSeveralSizes)
{
    // None of these sizes is the copier's header and whole blocks.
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

// The copier's format is told by the file's size (its header and whole 16 KB blocks) and by
// the absence of a plain image's "SEGA" at 0x100, where the copier keeps its header. Each
// file below holds one ROM, and the cartridge memory must receive that ROM.
struct image_case {
    const char* name;
    size_t rom_size;
    bool sega_header;       // the ROM has reset vectors at 0 and "SEGA" at 0x100
    bool interleaved_file;  // the file is the copier's format of the ROM, else the ROM itself
    const char* shared_rom; // instead a cartridge of the shared folder, taken as plain
};

const size_t BLOCK = 0x4000;

const image_case image_cases[] = {
    // Homebrew images are often not padded: an odd number of 512-byte units and a tail.
    {"homebrew_unpadded", 3 * 512 + 100, true, false, nullptr},
    {"thousand_bytes", 1000, false, false, nullptr},
    {"header_size_alone", 512, false, false, nullptr},
    {"header_blocks_and_a_tail", 512 + 32 * BLOCK + 256, false, false, nullptr},
    {"plain_of_header_and_blocks_size", 512 + 32 * BLOCK, true, false, nullptr},
    {"plain_of_header_and_one_block_size", 512 + BLOCK, true, false, nullptr},
    {"interleaved_one_block", BLOCK, false, true, nullptr},
    {"interleaved_32_blocks", 32 * BLOCK, false, true, nullptr},
    {"interleaved_game_with_its_header", 32 * BLOCK, true, true, nullptr},
    {"interleaved_over_four_megabytes", CART_SIZE + 2 * BLOCK, true, true, nullptr},
    {"tgunii", 0, false, false, "tgunii.smd"},
};

std::vector<uint8_t> rom_of(const image_case& c)
{
    std::vector<uint8_t> rom = make_image(c.rom_size);
    if (c.sega_header) {
        const uint8_t vectors[8] = {0x00, 0xFF, 0xFE, 0x00, 0x00, 0x00, 0x02, 0x00};
        std::memcpy(rom.data(), vectors, sizeof vectors);
        std::memcpy(rom.data() + 0x100, "SEGA GENESIS    ", 16);
    }
    return rom;
}

bool read_whole(const std::string& path, std::vector<uint8_t>* out)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out->insert(out->end(), buf, buf + n);
    std::fclose(f);
    return true;
}

void PrintTo(const image_case& c, std::ostream* os) { *os << c.name; }

class LoadImage : public Load, public ::testing::WithParamInterface<image_case> {};

TEST_P(LoadImage, CartridgeHoldsTheRom)
{
    const image_case& c = GetParam();
    std::vector<uint8_t> rom;
    std::string path;
    if (c.shared_rom) {
        path = std::string(TRALVIN_ROMS_DIR) + "/" + c.shared_rom;
        if (!read_whole(path, &rom))
            SHARED_DATA_ABSENT(path << " not found (the shared cartridge folder is absent)");
    } else {
        rom = rom_of(c);
        path = write_file("image.bin", c.interleaved_file ? interleave(rom) : rom);
    }
    std::memset(cart_rom, 0xA5, CART_SIZE);
    ASSERT_EQ(load_rom(path.c_str()), 1);
    expect_cartridge(rom);
}

INSTANTIATE_TEST_SUITE_P(Table, LoadImage, ::testing::ValuesIn(image_cases),
                         [](const ::testing::TestParamInfo<image_case>& i) { return std::string(i.param.name); });

TEST_F(Load, DeinterleaveBlockInPlace)
{
    std::vector<uint8_t> plain = make_image(0x4000);
    std::vector<uint8_t> file = interleave(plain);
    deinterleave_block(file.data() + 512);
    EXPECT_EQ(std::memcmp(file.data() + 512, plain.data(), 0x4000), 0);
}

TEST_F(Load, RefusedFilesLeaveTheCartridgeAlone)
{
    std::string fifo = dir + "/pipe.bin", loop = dir + "/loop.bin", locked = dir + "/locked.bin";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink(loop.c_str(), loop.c_str()), 0);
    write_file("locked.bin", make_image(1024));
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    std::vector<std::string> paths = {
        write_file("empty.bin", {}),
        dir + "/missing.bin",
        dir,           // a directory opens on Linux, but is no image
        "",
        fifo,          // an ordinary open waits for a writer
        "/dev/zero",   // a device without end
        loop,
    };
    if (geteuid() != 0)  // root reads a file whatever its mode
        paths.push_back(locked);
    for (const std::string& path : paths)
        expect_refused(path);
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

// The whole file when it is within the limit, else its head; the size is always the file's.
TEST_F(Load, LoadArchiveReadsUpToItsLimit)
{
    std::vector<uint8_t> image = make_image(70000);
    std::string path = write_file("whole.bin", image);
    for (uint64_t limit : {uint64_t(70000), uint64_t(1) << 40, uint64_t(69999), uint64_t(1000)}) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        uint64_t size = 0;
        uint8_t* buffer = load_archive(path.c_str(), limit, &size);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(size, image.size());
        EXPECT_EQ(std::memcmp(buffer, image.data(), std::min<uint64_t>(limit, image.size())), 0);
        std::free(buffer);
    }
    uint64_t size = 77;
    EXPECT_EQ(load_archive(dir.c_str(), 1000, &size), nullptr);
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

}  // namespace
