// tralvin-headless: drives the machine exactly as the front end's emulation run does (load,
// init, audio at 44,100 Hz, reset, one system_frame per frame, a reset after a lockup), with
// no window or audio device, and prints one summary line of what the frames showed and played.
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <png.h>
#include <zlib.h>

#include "core/io.h"
#include "core/loadrom.h"
#include "core/system.h"
#include "sound/sound.h"
#include "tools/headless/frame_check.h"
#include "video/render.h"

// Callgrind's client requests let a profile leave out the start-up (table building, the game's
// title screens); without valgrind's header the runner builds without them.
#if defined(__has_include)
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define HEADLESS_HAVE_CALLGRIND 1
#endif
#endif

namespace {

struct pad_event {
    long frame;
    uint32_t pad;
};

struct options {
    long frames = 600;
    long measure_from = -1;
    std::vector<pad_event> pad_script;
    std::string png_file;
    long png_every = 0;
    std::string png_dir;
    std::string wav_file;
    std::string cartridge;
};

void usage()
{
    std::fprintf(stderr, "usage: tralvin-headless [--frames N] [--pad SCRIPT] [--png FILE] "
                         "[--png-every K DIR] [--wav FILE] [--measure-from N] CARTRIDGE\n"
                         "  SCRIPT: frame:buttons,... e.g. 120:start,126:-,200:a+right "
                         "(buttons up down left right a b c start; - releases all)\n"
                         "  --measure-from N: under callgrind, count only frames N onwards\n");
}

bool parse_long(const char* text, long& out)
{
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < 0) return false;
    out = v;
    return true;
}

// Button names to the pad bits of the machine's input record.
bool button_bit(const std::string& name, uint32_t& bit)
{
    static const char* const names[8] = {"up", "down", "right", "left", "a", "b", "c", "start"};
    for (int i = 0; i < 8; i++) {
        if (name == names[i]) {
            bit = 1u << i;
            return true;
        }
    }
    return false;
}

bool parse_pad_script(const std::string& script, std::vector<pad_event>& out)
{
    size_t pos = 0;
    while (pos <= script.size()) {
        size_t comma = script.find(',', pos);
        std::string item = script.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        size_t colon = item.find(':');
        if (colon == std::string::npos) return false;
        long frame;
        if (!parse_long(item.substr(0, colon).c_str(), frame)) return false;
        std::string buttons = item.substr(colon + 1);
        uint32_t pad = 0;
        if (buttons != "-") {
            size_t b = 0;
            while (b <= buttons.size()) {
                size_t plus = buttons.find('+', b);
                std::string name =
                    buttons.substr(b, plus == std::string::npos ? std::string::npos : plus - b);
                uint32_t bit;
                if (!button_bit(name, bit)) return false;
                pad |= bit;
                if (plus == std::string::npos) break;
                b = plus + 1;
            }
        }
        out.push_back({frame, pad});
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    return true;
}

bool parse_args(int argc, char** argv, options& opt)
{
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto need = [&](int n) { return i + n < argc; };
        if (a == "--frames" && need(1)) {
            if (!parse_long(argv[++i], opt.frames)) return false;
        } else if (a == "--pad" && need(1)) {
            if (!parse_pad_script(argv[++i], opt.pad_script)) return false;
        } else if (a == "--png" && need(1)) {
            opt.png_file = argv[++i];
        } else if (a == "--png-every" && need(2)) {
            if (!parse_long(argv[++i], opt.png_every) || opt.png_every == 0) return false;
            opt.png_dir = argv[++i];
        } else if (a == "--wav" && need(1)) {
            opt.wav_file = argv[++i];
        } else if (a == "--measure-from" && need(1)) {
            if (!parse_long(argv[++i], opt.measure_from)) return false;
        } else if (!a.empty() && a[0] == '-') {
            return false;
        } else if (opt.cartridge.empty()) {
            opt.cartridge = a;
        } else {
            return false;
        }
    }
    return !opt.cartridge.empty();
}

// A cartridge the runner can hand to the loader: a readable, non-empty regular file.
bool check_cartridge(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        std::fprintf(stderr, "tralvin-headless: %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "tralvin-headless: %s: not a regular file\n", path.c_str());
        return false;
    }
    if (st.st_size == 0) {
        std::fprintf(stderr, "tralvin-headless: %s: empty file\n", path.c_str());
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        std::fprintf(stderr, "tralvin-headless: %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    std::fclose(f);
    return true;
}

// The visible area of the frame buffer as 16-bit pixels, row after row: picture line n lies
// at line n of the buffer, behind the renderer's left margin of x pixels (y is not used).
const uint16_t* picture_row(int n)
{
    const frame_viewport& v = bitmap.viewport;
    const uint8_t* p = bitmap.data + (size_t)n * bitmap.pitch + (size_t)v.x * bitmap.bytes_per_pixel;
    return reinterpret_cast<const uint16_t*>(p);
}

// Pixel format 7 keeps RGB565 in little-endian memory order, as the host's native value.
void rgb565_to_rgb888(uint16_t p, uint8_t* out)
{
    uint8_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
    out[0] = (uint8_t)((r << 3) | (r >> 2));
    out[1] = (uint8_t)((g << 2) | (g >> 4));
    out[2] = (uint8_t)((b << 3) | (b >> 2));
}

// Every output file is created, written and closed through these two, so that a failure
// anywhere (a missing folder, a full disk, /dev/full) is one line naming the file and why.
FILE* create_output(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::fprintf(stderr, "tralvin-headless: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
    return f;
}

// Closes the file; false (and the line) when any write to it or the close itself failed.
// written_errno is the errno of a failed write (0: the writes went well); why overrides the
// system's reason where the writer knows better.
bool finish_output(FILE* f, const std::string& path, int written_errno, const char* why = nullptr)
{
    int first = written_errno;
    if (std::ferror(f) && !first) first = EIO;
    errno = 0;
    if (std::fflush(f) != 0 && !first) first = errno ? errno : EIO;
    errno = 0;
    if (std::fclose(f) != 0 && !first) first = errno ? errno : EIO;
    if (!first && !why) return true;
    if (!why) why = std::strerror(first);
    std::fprintf(stderr, "tralvin-headless: cannot write %s: %s\n", path.c_str(), why);
    return false;
}

// libpng reports a failed write through its error function; this one keeps the reason for
// finish_output instead of printing a line of its own.
struct png_failure {
    char why[256] = "";
};

void png_error_keep(png_structp png, png_const_charp message)
{
    png_failure* failure = static_cast<png_failure*>(png_get_error_ptr(png));
    int saved = errno;
    std::snprintf(failure->why, sizeof failure->why, "%s%s%s", message, saved ? ", " : "",
                  saved ? std::strerror(saved) : "");
    png_longjmp(png, 1);
}

void png_warning_ignore(png_structp, png_const_charp) {}

bool write_png(const std::string& path)
{
    const frame_viewport& v = bitmap.viewport;
    FILE* f = create_output(path);
    if (!f) return false;
    png_failure failure;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, png_error_keep, png_warning_ignore);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return finish_output(f, path, EIO, failure.why[0] ? failure.why : "libpng failed");
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, v.w, v.h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row((size_t)v.w * 3);
    for (int y = 0; y < v.h; y++) {
        const uint16_t* src = picture_row(y);
        for (int x = 0; x < v.w; x++) rgb565_to_rgb888(src[x], &row[(size_t)x * 3]);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return finish_output(f, path, 0);
}

void put_le(std::vector<uint8_t>& b, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; i++) b.push_back((uint8_t)(v >> (8 * i)));
}

bool write_wav(const std::string& path, const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> h;
    uint32_t data_bytes = (uint32_t)(samples.size() * 2);
    h.insert(h.end(), {'R', 'I', 'F', 'F'});
    put_le(h, 36 + data_bytes, 4);
    h.insert(h.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put_le(h, 16, 4);
    put_le(h, 1, 2);  // PCM
    put_le(h, 1, 2);  // mono
    put_le(h, 44100, 4);
    put_le(h, 44100 * 2, 4);
    put_le(h, 2, 2);
    put_le(h, 16, 2);
    h.insert(h.end(), {'d', 'a', 't', 'a'});
    put_le(h, data_bytes, 4);
    for (int16_t s : samples) put_le(h, (uint16_t)s, 2);
    FILE* f = create_output(path);
    if (!f) return false;
    errno = 0;
    int failed = std::fwrite(h.data(), 1, h.size(), f) == h.size() ? 0 : errno ? errno : EIO;
    return finish_output(f, path, failed);
}

bool frame_nonblank()
{
    const frame_viewport& v = bitmap.viewport;
    return picture_nonblank(reinterpret_cast<const uint8_t*>(picture_row(0)), bitmap.pitch, v.w, v.h);
}

// Under callgrind (started with --instr-atstart=no) the frames from N on are the only ones
// counted; outside valgrind both requests do nothing.
void measure_start()
{
#ifdef HEADLESS_HAVE_CALLGRIND
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
#endif
}

void measure_stop()
{
#ifdef HEADLESS_HAVE_CALLGRIND
    CALLGRIND_STOP_INSTRUMENTATION;
#endif
}

uint32_t picture_crc()
{
    const frame_viewport& v = bitmap.viewport;
    uLong crc = crc32(0L, Z_NULL, 0);
    for (int y = 0; y < v.h; y++)
        crc = crc32(crc, reinterpret_cast<const Bytef*>(picture_row(y)), (uInt)(v.w * 2));
    return (uint32_t)crc;
}

}  // namespace

int main(int argc, char** argv)
{
    options opt;
    if (!parse_args(argc, argv, opt)) {
        usage();
        return 2;
    }
    if (!check_cartridge(opt.cartridge)) return 2;

    // The frame buffer as the front end sets it up: 1024 x 512 pixels of 16 bits.
    std::vector<uint8_t> frame_buffer(FRAME_BUFFER_BYTES);
    render_attach_frame_buffer(frame_buffer.data());
    pixfmt = 7;

    if (!load_rom(opt.cartridge.c_str())) {
        std::fprintf(stderr, "tralvin-headless: %s: the cartridge could not be loaded\n",
                     opt.cartridge.c_str());
        return 2;
    }
    system_init();
    audio_init(44100);
    system_reset();
    input.pad = 0;

    std::vector<int16_t> audio;
    uLong audio_crc = crc32(0L, Z_NULL, 0);
    long lockups = 0, nonblank = 0, audible = 0;
    size_t next_event = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (long f = 0; f < opt.frames; f++) {
        if (f == opt.measure_from) measure_start();
        while (next_event < opt.pad_script.size() && opt.pad_script[next_event].frame <= f)
            input.pad = opt.pad_script[next_event++].pad;
        if (system_frame(0) == 0) {
            lockups++;
            system_reset();
        }
        if (frame_nonblank()) nonblank++;
        if (snd.enabled && snd.frame_samples > 0) {
            const int16_t* s = snd.out_left;
            bool varied = false;
            for (int i = 1; i < snd.frame_samples && !varied; i++) varied = s[i] != s[0];
            if (varied) audible++;
            audio_crc = crc32(audio_crc, reinterpret_cast<const Bytef*>(s), (uInt)(snd.frame_samples * 2));
            if (!opt.wav_file.empty()) audio.insert(audio.end(), s, s + snd.frame_samples);
        }
        if (opt.png_every > 0 && (f + 1) % opt.png_every == 0) {
            char name[64];
            std::snprintf(name, sizeof name, "/frame%06ld.png", f + 1);
            if (!write_png(opt.png_dir + name)) return 1;
        }
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (opt.measure_from >= 0 && opt.measure_from < opt.frames) measure_stop();
    uint32_t pcrc = picture_crc();
    if (!opt.png_file.empty() && !write_png(opt.png_file)) return 1;
    if (!opt.wav_file.empty() && !write_wav(opt.wav_file, audio)) return 1;
    system_shutdown();
    std::printf("frames=%ld lockups=%ld fps=%.1f picture_crc=%08X audio_crc=%08X nonblank_frames=%ld "
                "audible_frames=%ld\n",
                opt.frames, lockups, secs > 0 ? opt.frames / secs : 0.0, pcrc, (uint32_t)audio_crc, nonblank,
                audible);
    return 0;
}
