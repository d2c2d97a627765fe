// Screenshots: the Help key writes the visible picture as a JPEG of the picture's size in
// every display mode, named after the cartridge (or the launcher's sample name); the
// blitter's RGB conversion; and the failures that must leave the run going (no folder, a
// destination that fails mid-write, a named pipe or a device in the file's place).
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <set>

#include "frontend/screenshot.h"
#include "tests/frontend/frontend_test_util.h"
#include "tests/frontend/jpeg_read.h"

namespace {

// ---- the blitter's conversion ----

struct rgb_case {
    uint16_t v;
    uint8_t r, g, b;
};

const rgb_case rgb_cases[] = {
    {0x0000, 0x00, 0x00, 0x00}, {0xFFFF, 0xF8, 0xFC, 0xF8}, {0xF800, 0xF8, 0x00, 0x00},
    {0x07E0, 0x00, 0xFC, 0x00}, {0x001F, 0x00, 0x00, 0xF8}, {0x1234, 0x10, 0x44, 0xA0},
    {0x8421, 0x80, 0x84, 0x08},
};

// One row of RGB565 in either byte order becomes red, green, blue with the low bits clear.
TEST(ScreenshotBlit, Rgb565OfEitherByteOrderBecomesRgbBytes)
{
    const int n = static_cast<int>(std::size(rgb_cases));
    for (int format : {RTG_RGB16PC, RTG_RGB16}) {
        SCOPED_TRACE(format);
        rtg_pixmap* src = RTG_AllocBitMap(n, 1, format, 0, 1);
        src->blend_mode = 6;
        for (int i = 0; i < n; i++) {
            uint8_t lo = static_cast<uint8_t>(rgb_cases[i].v), hi = static_cast<uint8_t>(rgb_cases[i].v >> 8);
            src->pixels[2 * i] = format == RTG_RGB16PC ? lo : hi;
            src->pixels[2 * i + 1] = format == RTG_RGB16PC ? hi : lo;
        }
        std::vector<uint8_t> out(3 * n, 0x55);
        RTG_PixBlit(src, out.data(), n, 1, n, 1, 1, 1, 1, 1, nullptr);
        for (int i = 0; i < n; i++) {
            EXPECT_EQ(out[3 * i], rgb_cases[i].r) << std::hex << rgb_cases[i].v;
            EXPECT_EQ(out[3 * i + 1], rgb_cases[i].g) << std::hex << rgb_cases[i].v;
            EXPECT_EQ(out[3 * i + 2], rgb_cases[i].b) << std::hex << rgb_cases[i].v;
        }
        RTG_FreeBitmap(src);
    }
}

// ---- a test picture of flat 16 x 16 blocks ----

// Nine-bit colours (red bits 6-8, green 3-5, blue 0-2) with every channel far from the next.
const uint16_t block_colours[8] = {0000, 0700, 0070, 0007, 0770, 0257, 0413, 0666};

uint16_t block_colour(int x, int y, int variant)
{
    return block_colours[(x / 16 + 3 * (y / 16) + variant) % 8];
}

// The renderer's normal-intensity RGB565 value of a nine-bit colour.
uint16_t rgb565(uint16_t c)
{
    return static_cast<uint16_t>((c >> 6 & 7) << 13 | (c >> 3 & 7) << 8 | (c & 7) << 2);
}

// Stores a pixel as the renderer does for pixfmt: 7 low byte first, others in host order.
void store_pixel(uint8_t* at, uint16_t v)
{
    if (pixfmt == 7) {
        at[0] = static_cast<uint8_t>(v);
        at[1] = static_cast<uint8_t>(v >> 8);
    } else {
        std::memcpy(at, &v, 2);
    }
}

// The w x h picture at the renderer's column 32; everything around it white, which no block
// has, so a shot that reads outside the picture shows it. A new size reaches the display
// after the frame, as the VDP's does.
void paint_picture(int w, int h, int variant)
{
    frame_viewport& vp = bitmap.viewport;
    vp.w = w;
    vp.h = h;
    for (int y = 0; y < 512; y++)
        for (int x = 0; x < 1024; x++) {
            bool inside = x >= vp.x && x < vp.x + w && y < h;
            uint16_t v = inside ? rgb565(block_colour(x - vp.x, y, variant)) : 0xFFFF;
            store_pixel(bitmap.data + static_cast<size_t>(y) * 2048 + static_cast<size_t>(x) * 2, v);
        }
}

// The largest difference of any channel of any pixel from the painted picture, after the
// channel's low bits that RGB565 lacks (3, 2, 3) are dropped from the painted value.
int worst_error(const decoded_jpeg& j, int variant)
{
    int worst = 0;
    for (int y = 0; y < j.height; y++)
        for (int x = 0; x < j.width; x++) {
            uint16_t v = rgb565(block_colour(x, y, variant));
            int want[3] = {v >> 8 & 0xF8, v >> 3 & 0xFC, v << 3 & 0xF8};
            for (int k = 0; k < 3; k++) worst = std::max(worst, std::abs(j.at(x, y)[k] - want[k]));
        }
    return worst;
}

// Quality 100 over flat blocks aligned to the JPEG's blocks: rounding only. The blocks'
// channels are 32 apart, so a shifted or wrongly decoded picture is far beyond this.
const int jpeg_error = 3;

// ---- runs in a current directory of their own ----

class ScreenshotTest : public OwnDirectoryTest {
protected:
    void SetUp() override
    {
        OwnDirectoryTest::SetUp();
        unsetenv("VELMORA");
    }

    void TearDown() override
    {
        unsetenv("VELMORA");
        OwnDirectoryTest::TearDown();
    }

    static void make_dir(const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path; }

    // Every file below the current directory, as relative paths.
    static std::set<std::string> files(const std::string& at = ".")
    {
        std::set<std::string> out;
        DIR* d = opendir(at.c_str());
        if (!d) return out;
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            std::string path = at == "." ? name : at + "/" + name;
            struct stat st;
            if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                std::set<std::string> below = files(path);
                out.insert(below.begin(), below.end());
            } else {
                out.insert(path);
            }
        }
        closedir(d);
        return out;
    }

    std::string cart_shot() const { return "screenshots/" + cart.substr(cart.rfind('/') + 1) + ".jpg"; }

    // The program as the GUI drives it, then one run of frames frames with Help released at
    // the start of each frame in helps; the run's result, with what went to stderr in *err.
    int run_with_help(int overlay, int winplay, int frames, const std::vector<int>& helps, std::string* err)
    {
        EXPECT_EQ(start_as_gui(overlay, winplay), 0);
        for (int f : helps) headless_script_key(f, RAWKEY_HELP, 1);
        headless_script_key(frames - 1, RAWKEY_ESC, 0);
        ::testing::internal::CaptureStderr();
        int result = StartPCE_Func();
        *err = ::testing::internal::GetCapturedStderr();
        CleanUp(nullptr);
        return result;
    }
};

struct shot_case {
    const char* name;
    int w, h;
    int overlay, winplay;
    int pixfmt;
};

const shot_case shot_cases[] = {
    {"own_screen_256x224", 256, 224, 0, 0, 7},
    {"own_screen_320x240", 320, 240, 0, 0, 7},
    {"full_screen_overlay_320x224", 320, 224, 1, 0, 7},
    {"window_play_256x224", 256, 224, 1, 1, 7},
    {"window_play_320x240", 320, 240, 1, 1, 7},
    {"own_screen_of_plain_rgb565_320x224", 320, 224, 0, 0, 5},
};

class ShotSizes : public ScreenshotTest, public ::testing::WithParamInterface<shot_case> {};

TEST_P(ShotSizes, HelpWritesThePictureAsJpegOfItsSize)
{
    const shot_case c = GetParam();
    make_dir("screenshots");
    md.on_frame = [c](int) {
        pixfmt = c.pixfmt;
        paint_picture(c.w, c.h, 0);
        return 1;
    };
    std::string err;
    EXPECT_EQ(run_with_help(c.overlay, c.winplay, 4, {2}, &err), 1);
    EXPECT_EQ(err, "");
    EXPECT_EQ(md.frames, 4) << "the run goes on after the shot";
    EXPECT_EQ(files(), std::set<std::string>{cart_shot()});
    decoded_jpeg j;
    ASSERT_TRUE(read_jpeg(cart_shot(), &j));
    EXPECT_EQ(j.width, c.w);
    EXPECT_EQ(j.height, c.h);
    EXPECT_EQ(j.components, 3);
    EXPECT_LE(worst_error(j, 0), jpeg_error);
}

INSTANTIATE_TEST_SUITE_P(Table, ShotSizes, ::testing::ValuesIn(shot_cases),
                         [](const ::testing::TestParamInfo<shot_case>& i) { return std::string(i.param.name); });

TEST_F(ScreenshotTest, HelpRestartsTheSoundAtTheNextFrame)
{
    make_dir("screenshots");
    static std::vector<int> started;
    started.clear();
    md.on_frame = [](int) {
        started.push_back(sndstart);
        return 1;
    };
    std::string err;
    run_with_help(0, 0, 4, {2}, &err);
    // Frame 2 runs after Help: its sound starts afresh once the frame has run.
    EXPECT_EQ(started, (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(files(), std::set<std::string>{cart_shot()});
}

TEST_F(ScreenshotTest, SecondShotReplacesTheFirst)
{
    make_dir("screenshots");
    md.on_frame = [](int f) {
        pixfmt = 7;
        if (f < 3) paint_picture(320, 240, 0);
        else paint_picture(256, 224, 5);
        return 1;
    };
    std::string err;
    run_with_help(1, 1, 6, {2, 4}, &err);
    EXPECT_EQ(err, "");
    EXPECT_EQ(files(), std::set<std::string>{cart_shot()});
    decoded_jpeg j;
    ASSERT_TRUE(read_jpeg(cart_shot(), &j));
    EXPECT_EQ(j.width, 256);
    EXPECT_EQ(j.height, 224);
    EXPECT_LE(worst_error(j, 5), jpeg_error);
}

// A missing folder is the user's choice: one line says why nothing was written, the folder
// is not made, and the game goes on.
TEST_F(ScreenshotTest, MissingFolderPrintsTheLineAndTheRunGoesOn)
{
    std::string err;
    EXPECT_EQ(run_with_help(0, 0, 5, {1}, &err), 1);
    EXPECT_EQ(err, "can't open " + cart_shot() + "\n");
    EXPECT_EQ(md.frames, 5);
    EXPECT_TRUE(files().empty());
}

// A destination that fails once its first buffer is written (a file size limit of 1 KB, as
// a full disk does): the library's error comes back to the program, which says so and goes on.
TEST_F(ScreenshotTest, WriteFailureInsideTheLibraryReturnsAndTheRunGoesOn)
{
    make_dir("screenshots");
    md.on_frame = [](int) {
        pixfmt = 7;
        paint_picture(320, 224, 0);
        return 1;
    };
    rlimit was;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
    rlimit small = was;
    small.rlim_cur = std::min<rlim_t>(was.rlim_cur, 1024);
    // The write past the limit fails with EFBIG instead of ending the process.
    auto handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string err;
    int result = run_with_help(0, 0, 5, {1, 3}, &err);
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &was), 0);
    std::signal(SIGXFSZ, handler);
    EXPECT_EQ(result, 1);
    std::string line = "can't write " + cart_shot() + ": ";
    EXPECT_EQ(err.rfind(line, 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << "one line for each shot: " << err;
    EXPECT_EQ(md.frames, 5);
}

// What stands in the shot's place and is no regular file is refused at its open, without
// waiting on it or writing into it: one line for each shot, and the game goes on.
struct refused_case {
    const char* name;
    void (*make)(const std::string& path);
};

const refused_case refused_cases[] = {
    // A named pipe without a reader: an ordinary open for writing waits for one.
    {"named_pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
    // A device that takes every write, and fails each one.
    {"device", [](const std::string& path) { ASSERT_EQ(symlink("/dev/full", path.c_str()), 0); }},
};

class ShotRefused : public ScreenshotTest, public ::testing::WithParamInterface<refused_case> {};

TEST_P(ShotRefused, PrintsTheLineAndTheRunGoesOn)
{
    make_dir("screenshots");
    GetParam().make(cart_shot());
    md.on_frame = [](int) {
        pixfmt = 7;
        paint_picture(320, 224, 0);
        return 1;
    };
    Watchdog bound(std::string("the shots into a ") + GetParam().name, 3);
    std::string err;
    EXPECT_EQ(run_with_help(0, 0, 5, {1, 3}, &err), 1);
    EXPECT_EQ(err, "can't open " + cart_shot() + "\ncan't open " + cart_shot() + "\n");
    EXPECT_EQ(md.frames, 5);
    EXPECT_EQ(files(), std::set<std::string>{cart_shot()}) << "nothing else is made";
}

INSTANTIATE_TEST_SUITE_P(Table, ShotRefused, ::testing::ValuesIn(refused_cases),
                         [](const ::testing::TestParamInfo<refused_case>& i) { return std::string(i.param.name); });

// ---- names ----

struct name_case {
    const char* name;
    std::string path;
    int launcher;
    const char* velmora;   // null: unset
    std::string file;      // where the shot lands, relative to the current directory
};

const std::string p103(103, 'q'), p107 = p103 + ".bin", p108 = p103 + "x.bin";

const name_case name_cases[] = {
    {"folder_and_extension", "roms/game.bin", 0, nullptr, "screenshots/game.bin.jpg"},
    {"launcher_in_the_current_directory", "roms/game.bin", 1, nullptr, "Velmora/samples/game.smp"},
    {"launcher_where_VELMORA_says", "roms/game.bin", 1, "launcher", "launcher/samples/game.smp"},
    {"launcher_VELMORA_with_slash", "roms/game.bin", 1, "launcher/", "launcher/samples/game.smp"},
    {"launcher_VELMORA_empty", "roms/game.bin", 1, "", "Velmora/samples/game.smp"},
    {"volume_name", "Work:game.bin", 0, nullptr, "screenshots/game.bin.jpg"},
    {"colon_after_the_last_slash", "roms/disk:game.bin", 1, nullptr, "Velmora/samples/game.smp"},
    {"no_slash", "game.bin", 0, nullptr, "screenshots/game.bin.jpg"},
    {"three_characters", "roms/abc", 0, nullptr, "screenshots/abc.jpg"},
    {"launcher_three_characters_kept", "roms/abc", 1, nullptr, "Velmora/samples/abc.smp"},
    {"launcher_four_characters_kept", "roms/game", 1, nullptr, "Velmora/samples/game.smp"},
    {"launcher_five_characters", "roms/a.bin", 1, nullptr, "Velmora/samples/a.smp"},
    {"107_characters", "roms/" + p107, 0, nullptr, "screenshots/" + p107 + ".jpg"},
    {"launcher_107_characters", "roms/" + p107, 1, nullptr, "Velmora/samples/" + p103 + ".smp"},
    {"108_characters_count_as_empty", "roms/" + p108, 0, nullptr, "screenshots/.jpg"},
    {"launcher_108_characters_count_as_empty", "roms/" + p108, 1, nullptr, "Velmora/samples/.smp"},
};

class ShotNames : public ScreenshotTest, public ::testing::WithParamInterface<name_case> {};

TEST_P(ShotNames, FileLandsWhereTheNameSays)
{
    const name_case& c = GetParam();
    for (const char* d : {"screenshots", "Velmora", "Velmora/samples", "launcher", "launcher/samples"}) make_dir(d);
    if (c.velmora) setenv("VELMORA", c.velmora, 1);
    ASSERT_EQ(InitSystem(), 0);
    project1.launcher_mode = c.launcher;
    rightclip = 319;   // as the run's display has them
    bottomclip = 239;
    ::testing::internal::CaptureStderr();
    SaveScreenshot(c.path.c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    CleanUp(nullptr);
    EXPECT_EQ(files(), std::set<std::string>{c.file});
    decoded_jpeg j;
    EXPECT_TRUE(read_jpeg(c.file, &j)) << "the file is always a JPEG";
    EXPECT_EQ(j.width, 256);
}

INSTANTIATE_TEST_SUITE_P(Table, ShotNames, ::testing::ValuesIn(name_cases),
                         [](const ::testing::TestParamInfo<name_case>& i) { return std::string(i.param.name); });

TEST(ScreenshotNames, VolumeNamesOfBothForms)
{
    EXPECT_EQ(screenshot_name("roms/game.bin", 0), "screenshots/game.bin.jpg");
    EXPECT_EQ(screenshot_name("roms/game.bin", 1), "Velmora:samples/game.smp");
}

}  // namespace
