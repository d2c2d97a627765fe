// The GUI's picture reader: the committed pictures decode to their sizes and colours, small
// hand-built files give known pixels, malformed files fail without reading past their end,
// and a file is read up to the bound of the largest picture and refused past it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "frontend/host/ilbm.h"

namespace {

using bytes = std::vector<uint8_t>;

struct rgb {
    uint8_t r, g, b;
};

struct probe {
    int x, y;
    rgb colour;
};

void put_be32(bytes* b, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b->push_back(uint8_t(v >> shift));
}

void put_be16(bytes* b, uint32_t v)
{
    b->push_back(uint8_t(v >> 8));
    b->push_back(uint8_t(v));
}

// One chunk with its pad byte when the data's length is odd.
bytes chunk(const char* id, const bytes& data)
{
    bytes out(id, id + 4);
    put_be32(&out, uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() & 1)
        out.push_back(0);
    return out;
}

bytes form(const std::vector<bytes>& chunks, const char* type = "ILBM")
{
    bytes inner(type, type + 4);
    for (const bytes& c : chunks)
        inner.insert(inner.end(), c.begin(), c.end());
    bytes out{'F', 'O', 'R', 'M'};
    put_be32(&out, uint32_t(inner.size()));
    out.insert(out.end(), inner.begin(), inner.end());
    return out;
}

bytes bmhd(uint32_t width, uint32_t height, uint8_t planes, uint8_t masking, uint8_t compression)
{
    bytes b;
    put_be16(&b, width);
    put_be16(&b, height);
    put_be32(&b, 0);  // x, y
    b.insert(b.end(), {planes, masking, compression, 0});
    put_be16(&b, 0);  // transparent colour
    b.insert(b.end(), {1, 1});
    put_be16(&b, width);
    put_be16(&b, height);
    return chunk("BMHD", b);
}

// Colour i of the test maps: distinct, none of them black, so a missing entry shows.
rgb test_colour(int i)
{
    return {uint8_t(i * 7 + 10), uint8_t(250 - i), uint8_t((i * 13 + 5) & 0xFF)};
}

bytes cmap(int entries)
{
    bytes b;
    for (int i = 0; i < entries; i++) {
        rgb c = test_colour(i);
        b.insert(b.end(), {c.r, c.g, c.b});
    }
    return chunk("CMAP", b);
}

bytes body(const bytes& data)
{
    return chunk("BODY", data);
}

constexpr rgb black{0, 0, 0};

// The decoder must never read outside the given bytes: each file is decoded from a heap
// block of exactly its size, so the sanitizer build sees any read past the end.
int decode_exact(const bytes& file, ilbm_picture* out)
{
    std::unique_ptr<uint8_t[]> block(new uint8_t[file.size() ? file.size() : 1]);
    if (!file.empty())
        std::memcpy(block.get(), file.data(), file.size());
    return ilbm_decode(block.get(), file.size(), out);
}

rgb pixel_at(const ilbm_picture& p, int x, int y)
{
    const uint8_t* px = p.rgb.data() + (size_t(y) * p.width + x) * 3;
    return {px[0], px[1], px[2]};
}

void expect_pixels(const ilbm_picture& p, const std::vector<probe>& probes)
{
    for (const probe& q : probes) {
        SCOPED_TRACE("pixel " + std::to_string(q.x) + "," + std::to_string(q.y));
        rgb got = pixel_at(p, q.x, q.y);
        EXPECT_EQ(got.r, q.colour.r);
        EXPECT_EQ(got.g, q.colour.g);
        EXPECT_EQ(got.b, q.colour.b);
    }
}

// ---- the committed pictures ----

struct committed_case {
    const char* name;
    int width, height;
    std::vector<probe> probes;
};

const std::vector<committed_case>& committed_cases()
{
    static const std::vector<committed_case> cases = {
        // Raised tiles on a dark field: lit top-left corner, flat face, field, shaded corner.
        {"genchecks", 40, 40,
         {{0, 0, {62, 86, 150}}, {10, 10, {38, 56, 112}}, {30, 10, {22, 32, 72}},
          {39, 39, {14, 20, 48}}, {25, 25, {38, 56, 112}}}},
        // Frame corners, the T's bar at the gradient's top and its stem at the bottom, the
        // outline and drop shadow beneath, the small line of text.
        {"tralvix", 275, 102,
         {{0, 0, {110, 130, 190}}, {274, 101, {40, 52, 96}}, {20, 13, {255, 244, 140}},
          {28, 66, {200, 44, 40}}, {28, 69, {70, 24, 10}}, {30, 72, {4, 6, 16}},
          {44, 80, {160, 216, 255}}}},
        // Frame, panel, the direction cross, button A, the cable, the start button.
        {"gendeck", 170, 108,
         {{0, 0, {110, 130, 190}}, {5, 5, {20, 24, 44}}, {46, 38, {30, 30, 38}},
          {104, 64, {232, 110, 40}}, {85, 10, {54, 56, 70}}, {85, 49, {24, 24, 32}}}},
        // The strip's first, middle and last chevrons and its frame.
        {"gensega", 31, 96,
         {{0, 0, {110, 130, 190}}, {15, 8, {120, 230, 255}}, {15, 50, {142, 118, 229}},
          {15, 78, {150, 80, 220}}, {30, 95, {40, 52, 96}}}},
        // Background, the cartridge's label and face, the plate, the word's ink.
        {"genload2", 61, 40,
         {{0, 0, {12, 14, 30}}, {30, 10, {240, 160, 40}}, {30, 5, {255, 236, 150}},
          {10, 25, {53, 89, 176}}, {17, 33, {250, 250, 255}}}},
        {"genstart2", 61, 40,
         {{0, 0, {12, 14, 30}}, {26, 11, {255, 236, 150}}, {10, 25, {46, 139, 70}}}},
        // Frame, the chip's core and a pin, the panel, the letters.
        {"genlogo", 151, 37,
         {{0, 0, {110, 130, 190}}, {150, 36, {40, 52, 96}}, {20, 18, {255, 210, 90}},
          {10, 9, {200, 204, 220}}, {5, 18, {14, 18, 40}}}},
    };
    return cases;
}

TEST(IlbmCommitted, EveryPictureDecodesToItsSizeAndColours)
{
    for (const committed_case& c : committed_cases()) {
        SCOPED_TRACE(c.name);
        ilbm_picture p;
        ASSERT_EQ(ilbm_load(std::string(TRALVIN_GFXDATA_DIR) + "/" + c.name + ".iff", &p), 1);
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
        ASSERT_EQ(p.rgb.size(), size_t(c.width) * c.height * 3);
        expect_pixels(p, c.probes);
    }
}

TEST(IlbmCommitted, AMissingFileFailsAndLeavesNoPicture)
{
    ilbm_picture p;
    p.width = 5;
    p.height = 5;
    p.rgb.assign(75, 1);
    EXPECT_EQ(ilbm_load(std::string(TRALVIN_GFXDATA_DIR) + "/nothere.iff", &p), 0);
    EXPECT_EQ(p.width, 0);
    EXPECT_EQ(p.height, 0);
    EXPECT_TRUE(p.rgb.empty());
    EXPECT_EQ(ilbm_load(TRALVIN_GFXDATA_DIR, &p), 0);  // a folder, not a file
}

// ---- hand-built files with known pixels ----

struct good_case {
    const char* name;
    bytes file;
    int width, height;
    std::vector<probe> probes;
};

// The eight plane rows of a two-pixel line holding colours 0x81 and 0x7E: plane p's first
// byte has bit 7 from the first pixel's bit p and bit 6 from the second's. Packed, each row
// starts with a no-op and is a run of two where it is all zeros, else two one-byte literals.
bytes eight_plane_line(bool packed)
{
    bytes b;
    for (int p = 0; p < 8; p++) {
        uint8_t v = uint8_t(((0x81 >> p) & 1) << 7 | ((0x7E >> p) & 1) << 6);
        if (!packed)
            b.insert(b.end(), {v, 0x00});
        else if (v == 0)
            b.insert(b.end(), {0x80, 0xFF, 0x00});
        else
            b.insert(b.end(), {0x80, 0x00, v, 0x00, 0x00});
    }
    return b;
}

// Sets the FORM's size to what the bytes now hold, after a case cut or grew its inside.
bytes resized(bytes f)
{
    uint32_t size = uint32_t(f.size() - 8);
    f[4] = uint8_t(size >> 24), f[5] = uint8_t(size >> 16), f[6] = uint8_t(size >> 8);
    f[7] = uint8_t(size);
    return f;
}

bytes with_be32(bytes f, size_t at, uint32_t v)
{
    f[at] = uint8_t(v >> 24), f[at + 1] = uint8_t(v >> 16), f[at + 2] = uint8_t(v >> 8);
    f[at + 3] = uint8_t(v);
    return f;
}

std::vector<good_case> good_cases()
{
    const rgb c0 = test_colour(0), c1 = test_colour(1), c2 = test_colour(2), c3 = test_colour(3);
    return {
        // 1 plane, stored: 3 x 2, each row one byte of pixels and one of word padding.
        {"one plane stored",
         form({bmhd(3, 2, 1, 0, 0), cmap(2), body({0xA0, 0x00, 0x40, 0x00})}), 3, 2,
         {{0, 0, c1}, {1, 0, c0}, {2, 0, c1}, {0, 1, c0}, {1, 1, c1}, {2, 1, c0}}},
        // 1 plane, ByteRun1, 20 wide (a row of two words): a run of four 0xF0 bytes; then
        // a literal pair and a run of two.
        {"one plane ByteRun1, odd width",
         form({bmhd(20, 2, 1, 0, 1), cmap(2), body({0xFD, 0xF0, 0x01, 0xAA, 0x55, 0xFF, 0x3C})}),
         20, 2,
         {{0, 0, c1}, {3, 0, c1}, {4, 0, c0}, {8, 0, c1}, {12, 0, c0}, {16, 0, c1}, {19, 0, c1},
          {0, 1, c1}, {1, 1, c0}, {8, 1, c0}, {9, 1, c1}, {16, 1, c0}, {18, 1, c1}, {19, 1, c1}}},
        // 17 wide: the last pixel is the top bit of the row's third byte.
        {"one plane stored, 17 wide",
         form({bmhd(17, 1, 1, 0, 0), cmap(2), body({0x00, 0x01, 0x80, 0x00})}), 17, 1,
         {{0, 0, c0}, {15, 0, c1}, {16, 0, c1}, {14, 0, c0}}},
        // 8 planes: plane 0 is the colour's lowest bit, plane 7 its highest.
        {"eight planes stored",
         form({bmhd(2, 1, 8, 0, 0), cmap(256), body(eight_plane_line(false))}), 2, 1,
         {{0, 0, test_colour(0x81)}, {1, 0, test_colour(0x7E)}}},
        {"eight planes ByteRun1",
         form({bmhd(2, 1, 8, 0, 1), cmap(256), body(eight_plane_line(true))}), 2, 1,
         {{0, 0, test_colour(0x81)}, {1, 0, test_colour(0x7E)}}},
        // Masking 1: each line's mask row follows its bitplane rows and is not picture data.
        {"mask plane after the bitplanes",
         form({bmhd(3, 2, 1, 1, 0), cmap(2), body({0x80, 0x00, 0xFF, 0xFF, 0x20, 0x00, 0xFF, 0xFF})}),
         3, 2, {{0, 0, c1}, {1, 0, c0}, {2, 0, c0}, {0, 1, c0}, {1, 1, c0}, {2, 1, c1}}},
        {"mask plane, ByteRun1",
         form({bmhd(3, 2, 1, 1, 1), cmap(2),
               body({0x01, 0x80, 0x00, 0xFF, 0xFF, 0x01, 0x20, 0x00, 0xFF, 0xFF})}),
         3, 2, {{0, 0, c1}, {1, 0, c0}, {0, 1, c0}, {2, 1, c1}}},
        // Masking 2 (a transparent colour) has no mask plane.
        {"transparent colour, no mask plane",
         form({bmhd(3, 2, 1, 2, 0), cmap(2), body({0x80, 0x00, 0x20, 0x00})}), 3, 2,
         {{0, 0, c1}, {2, 0, c0}, {0, 1, c0}, {2, 1, c1}}},
        // A CMAP of two entries for two planes: colours 2 and 3 are black.
        {"short CMAP",
         form({bmhd(4, 1, 2, 0, 0), cmap(2), body({0x50, 0x00, 0x30, 0x00})}), 4, 1,
         {{0, 0, c0}, {1, 0, c1}, {2, 0, black}, {3, 0, black}}},
        {"no CMAP",
         form({bmhd(2, 1, 1, 0, 0), body({0x40, 0x00})}), 2, 1, {{0, 0, black}, {1, 0, black}}},
        // A CMAP longer than the planes need, its extra entries unused.
        {"long CMAP", form({bmhd(4, 1, 2, 0, 0), cmap(16), body({0x50, 0x00, 0x30, 0x00})}), 4, 1,
         {{0, 0, c0}, {1, 0, c1}, {2, 0, c2}, {3, 0, c3}}},
        // More than 256 CMAP entries: only the first 256 can be colours.
        {"CMAP of 300 entries", form({bmhd(2, 1, 8, 0, 0), cmap(300), body(eight_plane_line(false))}),
         2, 1, {{0, 0, test_colour(0x81)}, {1, 0, test_colour(0x7E)}}},
        // Chunks in another order, an unknown chunk of odd size (padded) between them, a
        // second CMAP ignored.
        {"chunks in any order",
         form({chunk("ANNO", {'a', 'b', 'c'}), body({0xA0, 0x00}), chunk("CAMG", {0, 0, 0, 0}),
               cmap(2), bmhd(3, 1, 1, 0, 0), chunk("CMAP", {0, 0, 0, 0, 0, 0})}),
         3, 1, {{0, 0, c1}, {1, 0, c0}, {2, 0, c1}}},
        // An odd-sized last chunk whose pad byte is missing, and bytes after the FORM.
        {"last chunk unpadded, bytes after the FORM",
         [] {
             bytes f = form({bmhd(2, 1, 1, 0, 0), cmap(2), body({0x80, 0x00}),
                             chunk("ANNO", {'x'})});
             f.pop_back();
             f = resized(f);
             f.insert(f.end(), {1, 2, 3});
             return f;
         }(),
         2, 1, {{0, 0, c1}, {1, 0, c0}}},
    };
}

TEST(IlbmDecode, HandBuiltFilesGiveKnownPixels)
{
    for (const good_case& c : good_cases()) {
        SCOPED_TRACE(c.name);
        ilbm_picture p;
        ASSERT_EQ(decode_exact(c.file, &p), 1);
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
        ASSERT_EQ(p.rgb.size(), size_t(c.width) * c.height * 3);
        expect_pixels(p, c.probes);
    }
}

// ---- malformed files ----

// A good file to spoil: 3 x 2, 2 planes, ByteRun1, each plane row one literal of two bytes.
bytes small_packed()
{
    return form({bmhd(3, 2, 2, 0, 1), cmap(4),
                 body({0x01, 0xA0, 0x00, 0x01, 0x60, 0x00, 0x01, 0x20, 0x00, 0x01, 0xC0, 0x00})});
}

// The same picture stored.
bytes small_stored()
{
    return form({bmhd(3, 2, 2, 0, 0), cmap(4),
                 body({0xA0, 0x00, 0x60, 0x00, 0x20, 0x00, 0xC0, 0x00})});
}

struct bad_case {
    const char* name;
    bytes file;
};

std::vector<bad_case> bad_cases()
{
    const size_t bmhd_size_at = 16;  // FORM header (8), "ILBM" (4), "BMHD" (4)
    return {
        {"empty", {}},
        {"FORM not ILBM", form({bmhd(3, 2, 2, 0, 1), cmap(4), body({0})}, "PBM ")},
        {"not a FORM", [] { bytes f = small_packed(); std::memcpy(f.data(), "LIST", 4); return f; }()},
        {"FORM size past the end", with_be32(small_packed(), 4, uint32_t(small_packed().size() - 7))},
        {"FORM size huge", with_be32(small_packed(), 4, 0xFFFFFFF0u)},
        {"FORM size too small for its type", with_be32(small_packed(), 4, 3)},
        {"chunk size past the end", with_be32(small_packed(), bmhd_size_at, 0x7FFFFFF0u)},
        {"chunk size past the FORM's end",
         [] { bytes f = small_packed(); return with_be32(f, 4, uint32_t(f.size() - 8 - 6)); }()},
        {"chunk header cut inside the FORM",
         resized([] { bytes f = small_packed(); f.insert(f.end(), {'A', 'N', 'N'}); return f; }())},
        {"missing BMHD", form({cmap(4), body({0x01, 0xA0, 0x00})})},
        {"missing BODY", form({bmhd(3, 2, 2, 0, 1), cmap(4)})},
        {"BMHD too short", form({chunk("BMHD", bytes(19, 0)), cmap(4), body({0})})},
        {"zero width", form({bmhd(0, 2, 1, 0, 0), cmap(2), body({0, 0, 0, 0})})},
        {"zero height", form({bmhd(3, 0, 1, 0, 0), cmap(2), body({0, 0})})},
        {"width over the cap", form({bmhd(4097, 1, 1, 0, 0), cmap(2), body(bytes(514, 0))})},
        {"huge height, tiny packed body", form({bmhd(4096, 65535, 8, 0, 1), cmap(2), body({0x81, 0})})},
        {"huge, tiny packed body", form({bmhd(4096, 4096, 8, 0, 1), cmap(2), body({0x81, 0})})},
        {"zero planes", form({bmhd(3, 1, 0, 0, 0), cmap(2), body({0, 0})})},
        {"nine planes", form({bmhd(3, 1, 9, 0, 0), cmap(2), body(bytes(18, 0))})},
        {"masking 4", form({bmhd(3, 1, 1, 4, 0), cmap(2), body(bytes(8, 0))})},
        {"compression 2", form({bmhd(3, 2, 2, 0, 2), cmap(4), body(bytes(64, 0))})},
        {"compression 255", form({bmhd(3, 2, 2, 0, 255), cmap(4), body(bytes(64, 0))})},
        {"stored BODY one byte short",
         form({bmhd(3, 2, 2, 0, 0), cmap(4), body({0xA0, 0x00, 0x60, 0x00, 0x20, 0x00, 0xC0})})},
        {"mask plane's rows missing", form({bmhd(3, 2, 1, 1, 0), cmap(2), body({0x80, 0, 0x20, 0})})},
        {"packed BODY ends early",
         form({bmhd(3, 2, 2, 0, 1), cmap(4), body({0x01, 0xA0, 0x00, 0x01, 0x60, 0x00, 0x01, 0x20})})},
        {"literal overruns the row",
         form({bmhd(3, 1, 2, 0, 1), cmap(4), body({0x02, 0xA0, 0x00, 0x60, 0x01, 0x00, 0x00})})},
        {"run overruns the row", form({bmhd(3, 1, 2, 0, 1), cmap(4), body({0xFD, 0xA0, 0xFF, 0x00})})},
        {"literal runs past the BODY", form({bmhd(3, 1, 1, 0, 1), cmap(2), body({0x01, 0xA0})})},
        {"run without its byte", form({bmhd(20, 1, 1, 0, 1), cmap(2), body({0x00, 0xAA, 0xFF})})},
        // The BODY holds only no-ops; the next chunk's id would complete the row if the reader
        // ran on past the BODY's end.
        {"only no-ops", form({bmhd(3, 1, 1, 0, 1), cmap(2), body({0x80, 0x80}),
                              chunk("\x01\xA0\x00x", {})})},
    };
}

TEST(IlbmDecode, MalformedFilesFailAndLeaveNoPicture)
{
    for (const bad_case& c : bad_cases()) {
        SCOPED_TRACE(c.name);
        ilbm_picture p;
        p.width = 9;
        p.rgb.assign(27, 1);
        EXPECT_EQ(decode_exact(c.file, &p), 0);
        EXPECT_EQ(p.width, 0);
        EXPECT_EQ(p.height, 0);
        EXPECT_TRUE(p.rgb.empty());
    }
}

// Every cut of a good file, stored and packed, fails: nothing before the last byte is a
// picture. Each cut is decoded twice: from a block of exactly its size (the sanitizer build
// sees any read past it) and as the start of the whole file, so that a reader that looks past
// the size it was given finds the real rest of the picture there and wrongly succeeds.
TEST(IlbmDecode, EveryTruncationOfAGoodFileFails)
{
    for (const bytes& good : {small_packed(), small_stored()}) {
        ilbm_picture p;
        ASSERT_EQ(decode_exact(good, &p), 1);
        for (size_t n = 0; n < good.size(); n++) {
            SCOPED_TRACE("cut at " + std::to_string(n) + " of " + std::to_string(good.size()));
            EXPECT_EQ(decode_exact(bytes(good.begin(), good.begin() + long(n)), &p), 0);
            EXPECT_EQ(ilbm_decode(good.data(), n, &p), 0);
        }
    }
}

// The two spoilt files' source decodes, so the malformed cases fail for their own fault.
TEST(IlbmDecode, TheFilesToSpoilDecode)
{
    const rgb c1 = test_colour(1), c2 = test_colour(2), c3 = test_colour(3);
    for (const bytes& good : {small_packed(), small_stored()}) {
        ilbm_picture p;
        ASSERT_EQ(decode_exact(good, &p), 1);
        // Row 0: plane 0 101, plane 1 011 -> 1, 2, 3; row 1: plane 0 001, plane 1 110 -> 2, 2, 1.
        expect_pixels(p, {{0, 0, c1}, {1, 0, c2}, {2, 0, c3}, {0, 1, c2}, {1, 1, c2}, {2, 1, c1}});
    }
}

// ---- the file's size ----

// A file of this test's own, removed at the end.
class IlbmFile : public ::testing::Test {
protected:
    std::string path = ::testing::TempDir() + "ilbm_file_" + std::to_string(getpid()) + ".iff";

    void TearDown() override { std::remove(path.c_str()); }

    void write(const bytes& file) const
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(file.data(), 1, file.size(), f), file.size());
        ASSERT_EQ(std::fclose(f), 0);
    }
};

// A picture followed by a hole up to the size given: exactly the bound is read and decoded,
// one byte more is refused by its size.
TEST_F(IlbmFile, IsReadUpToTheBoundAndRefusedPastIt)
{
    write(small_packed());
    struct size_case {
        uint64_t size;
        int result;
        const char* why;
    };
    for (const size_case& c : {size_case{ilbm_max_file, 1, ""}, size_case{ilbm_max_file + 1, 0, "too large"}}) {
        SCOPED_TRACE(c.size);
        ASSERT_EQ(truncate(path.c_str(), off_t(c.size)), 0);
        ilbm_picture p;
        std::string why;
        EXPECT_EQ(ilbm_load(path, &p, &why), c.result);
        EXPECT_EQ(why, c.why);
    }
}

// The bound's arithmetic: the largest picture decoded (4096 x 4096, 8 planes and a mask),
// packed with a control byte before every byte, with a full colour map, fits it with room
// for the chunks skipped.
TEST_F(IlbmFile, TheLargestPictureAtItsLeastDensePackingFitsTheBound)
{
    const uint32_t side = ilbm_max_side;
    const size_t row_bytes = side / 8;
    bytes packed;
    packed.reserve(size_t(side) * 9 * row_bytes * 2);
    for (uint32_t line = 0; line < side; line++)
        for (int plane = 0; plane < 9; plane++)
            for (size_t b = 0; b < row_bytes; b++)
                packed.insert(packed.end(), {0x00, uint8_t(plane == 0 && b == line / 8 ? 0xFF : 0)});
    bytes file = form({bmhd(side, side, 8, 1, 1), cmap(256), body(packed)});
    packed = bytes();
    EXPECT_EQ(file.size() + 64 * 1024, ilbm_max_file);
    write(file);
    file = bytes();
    ilbm_picture p;
    ASSERT_EQ(ilbm_load(path, &p), 1);
    EXPECT_EQ(p.width, int(side));
    EXPECT_EQ(p.height, int(side));
    // Plane 0 set in the eight pixels of byte line / 8 of each line: colour 1 there.
    expect_pixels(p, {{0, 0, test_colour(1)}, {8, 0, test_colour(0)}, {4095, 4095, test_colour(1)},
                      {0, 4095, test_colour(0)}});
}

}  // namespace
