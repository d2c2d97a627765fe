// The headless runner's blank-frame check, by whole rows, against the pixel-by-pixel
// verdict: uniform pictures in both sizes, pictures with one pixel changed anywhere in the
// first row and at the ends of every row, and changes outside the visible area, which do
// not count.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tools/headless/frame_check.h"

namespace {

// The frame buffer's layout: 1024 pixels a row, the picture behind a 32-pixel margin.
constexpr size_t PITCH = 2048;
constexpr int ROWS = 512;
constexpr int MARGIN = 32;

struct Frame {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(PITCH * ROWS);
    int w, h;

    Frame(int width, int height, uint16_t colour) : w(width), h(height) {
        for (int y = 0; y < ROWS; y++)
            for (int x = 0; x < 1024; x++) set(x - MARGIN, y, colour);
    }
    void set(int x, int y, uint16_t v) { std::memcpy(&bytes[(size_t)y * PITCH + (size_t)(x + MARGIN) * 2], &v, 2); }
    uint16_t get(int x, int y) const {
        uint16_t v;
        std::memcpy(&v, &bytes[(size_t)y * PITCH + (size_t)(x + MARGIN) * 2], 2);
        return v;
    }
    bool by_rows() const { return picture_nonblank(&bytes[MARGIN * 2], PITCH, w, h); }
    // The verdict pixel by pixel: anything unlike the first pixel.
    bool by_pixels() const {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                if (get(x, y) != get(0, 0)) return true;
        return false;
    }
};

struct Size {
    int w, h;
};

const Size SIZES[] = {{256, 224}, {320, 240}, {320, 224}, {256, 240}};
const uint16_t COLOURS[] = {0x0000, 0xFFFF, 0x1234};
// A changed pixel: in the high byte only, in the low byte only, in both.
const uint16_t CHANGES[] = {0x0100, 0x0001, 0x8421};

TEST(HeadlessFrameCheck, UniformPicturesAreBlank) {
    for (Size s : SIZES)
        for (uint16_t c : COLOURS) {
            Frame f(s.w, s.h, c);
            EXPECT_FALSE(f.by_rows()) << s.w << "x" << s.h << " colour " << c;
        }
}

// Positions: every pixel of the first row, the first and last pixel of every row, and a
// stride through the whole picture.
std::vector<std::pair<int, int>> positions(Size s) {
    std::vector<std::pair<int, int>> p;
    for (int x = 0; x < s.w; x++) p.push_back({x, 0});
    for (int y = 1; y < s.h; y++) {
        p.push_back({0, y});
        p.push_back({s.w - 1, y});
    }
    for (int i = 0; i < s.w * s.h; i += 97) p.push_back({i % s.w, i / s.w});
    return p;
}

TEST(HeadlessFrameCheck, OneChangedPixelAnywhereShows) {
    for (Size s : SIZES)
        for (uint16_t change : CHANGES) {
            Frame f(s.w, s.h, 0x1234);
            for (auto [x, y] : positions(s)) {
                f.set(x, y, 0x1234 ^ change);
                ASSERT_TRUE(f.by_pixels());
                ASSERT_EQ(f.by_rows(), f.by_pixels()) << s.w << "x" << s.h << " at " << x << "," << y;
                f.set(x, y, 0x1234);
            }
        }
}

TEST(HeadlessFrameCheck, OutsideThePictureDoesNotCount) {
    for (Size s : SIZES) {
        Frame f(s.w, s.h, 0x0842);
        for (int y = 0; y < ROWS; y++) {
            f.set(-1, y, 0xF800);  // the margin
            f.set(s.w, y, 0xF800);  // beyond the right edge
        }
        for (int x = -MARGIN; x < 1024 - MARGIN; x++) f.set(x, s.h, 0x07E0);  // below the last row
        EXPECT_FALSE(f.by_rows()) << s.w << "x" << s.h;
        EXPECT_EQ(f.by_rows(), f.by_pixels());
    }
}

}  // namespace
