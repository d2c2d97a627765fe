// Doubles of the 68000 core's interrupt and cycle calls and of the machine's DMA read, and the
// port-level scene helpers that the VDP suites share.
#include "tests/video/vdp_fixture.h"

#include <png.h>

#include <cstdio>
#include <cstring>

#include "cpu68k/m68k.h"

// Links the video library to recording doubles and drives it through its own control and data
// ports, so that a suite can set up a scene, render it and inspect the pixels. vdp_power_on starts
// a test: it points the renderer's global bitmap at test_fb and empties the records. The write
// helpers then send port commands, render_one draws a line into the bitmap, and fb_pixel16 and
// write_png read it back.
std::vector<unsigned> irq_calls;
std::vector<uint16_t> irq_regs_at_call;
int cycles_run_value;
std::vector<uint32_t> dma_reads;

void m68k_set_irq(unsigned int level)
{
    irq_calls.push_back(level);
    // Registers 0 and 1 are captured at the moment of the call, since later port writes can change
    // them before a test looks.
    irq_regs_at_call.push_back(static_cast<uint16_t>(reg[0] << 8 | reg[1]));
}

int m68k_cycles_run(void) { return cycles_run_value; }

// 68000 space as the double sees it: a word that names its own address, so a test can tell
// which source word landed where.
uint16_t dma_word(uint32_t address)
{
    // Bit 0 of the address drops out, so both bytes of a word give one value: 0xFF0000 gives
    // 0x8000 ^ 0x7F ^ 0x5A00 = 0xDA7F.
    return static_cast<uint16_t>((address >> 1) ^ (address >> 17) ^ 0x5A00);
}

uint16_t vdp_dma_r(uint32_t address)
{
    dma_reads.push_back(address);
    return dma_word(address);
}

uint8_t test_fb[1024 * 512 * 4];

void vdp_power_on(int depth, int remap)
{
    memset(test_fb, 0, sizeof test_fb);
    bitmap.data = test_fb;
    bitmap.width = 1024;
    bitmap.height = 512;
    bitmap.depth = depth;
    bitmap.bytes_per_pixel = depth == 32 ? 4 : (depth == 8 ? 1 : 2);
    bitmap.pitch = 1024 * bitmap.bytes_per_pixel;
    bitmap.remap = remap;
    pixfmt = 7;
    render_init();
    vdp_reset();
    render_reset();
    // Cleared after the resets, so calls made during power-on don't count in a test.
    irq_calls.clear();
    irq_regs_at_call.clear();
    dma_reads.clear();
    cycles_run_value = 0;
}

void set_reg(unsigned r, unsigned v) { vdp_ctrl_w(static_cast<uint16_t>(0x8000 | r << 8 | (v & 0xFF))); }

static void command(unsigned cd, uint16_t a)
{
    // The command is split over two words: CD1-0 and A13-0 first, then CD5-2 in bits 7-4 and
    // A15-14 in bits 1-0. Command 5 at address 2 sends 0x4002, then 0x0010.
    vdp_ctrl_w(static_cast<uint16_t>((cd & 3) << 14 | (a & 0x3FFF)));
    vdp_ctrl_w(static_cast<uint16_t>((cd & 0x3C) << 2 | a >> 14));
}

void vram_write_at(uint16_t a) { command(1, a); }
void cram_write_at(uint16_t a) { command(3, a); }
void vsram_write_at(uint16_t a) { command(5, a); }

void write_vram(uint16_t a, const std::vector<uint16_t>& words)
{
    set_reg(15, 2);
    vram_write_at(a);
    for (uint16_t w : words)
        vdp_data_w(w);
}

void write_cram(unsigned entry, uint16_t bus_colour)
{
    set_reg(15, 2);
    cram_write_at(static_cast<uint16_t>(entry * 2));
    vdp_data_w(bus_colour);
}

void write_vsram(unsigned entry, uint16_t v)
{
    set_reg(15, 2);
    vsram_write_at(static_cast<uint16_t>(entry * 2));
    vdp_data_w(v);
}

void dma_setup(unsigned length, unsigned r21, unsigned r22, unsigned r23, unsigned inc)
{
    set_reg(1, 0x54);               // display, DMA enable
    set_reg(15, inc);
    set_reg(19, length & 0xFF);
    set_reg(20, length >> 8);
    set_reg(21, r21);
    set_reg(22, r22);
    set_reg(23, r23);
}

void dma_command(unsigned cd, uint16_t a)
{
    vdp_ctrl_w(static_cast<uint16_t>((cd & 3) << 14 | (a & 0x3FFF)));
    // ORing 0x20 sets CD5, which lands in bit 7 of the second word: cd 1 at address 0 sends
    // 0x4000, then 0x0080.
    vdp_ctrl_w(static_cast<uint16_t>(((cd | 0x20) & 0x3C) << 2 | a >> 14));
}

static unsigned hex_digit(char c)
{
    // Setting bit 5 folds capitals to small letters; the input must be a hex digit, as nothing
    // checks it.
    return static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
}

void write_pattern(unsigned n, const char* const rows[8])
{
    std::vector<uint16_t> w;
    for (int y = 0; y < 8; y++) {
        unsigned hi = 0, lo = 0;
        for (int x = 0; x < 4; x++)
            hi = hi << 4 | hex_digit(rows[y][x]);
        for (int x = 4; x < 8; x++)
            lo = lo << 4 | hex_digit(rows[y][x]);
        w.push_back(static_cast<uint16_t>(hi));
        w.push_back(static_cast<uint16_t>(lo));
    }
    write_vram(static_cast<uint16_t>(n * 32), w);
}

const char* const glyph_f_rows[8] = {"33333300", "33000000", "33000000", "33333000",
                                     "33000000", "33000000", "33000000", "00000000"};
const char* const gradient_rows[8] = {"12345678", "23456781", "34567812", "45678123",
                                      "56781234", "67812345", "78123456", "81234567"};

void fill_pattern(unsigned n, unsigned colour)
{
    // Repeats the colour in four pixels, 3 giving 0x3333; the colour must be 0 to 15 or it spills
    // into its neighbours.
    uint16_t v = static_cast<uint16_t>(colour * 0x1111);
    write_vram(static_cast<uint16_t>(n * 32), std::vector<uint16_t>(16, v));
}

void write_sprite(unsigned k, int x, int y, unsigned hcells, unsigned vcells, unsigned link,
                  uint16_t attr)
{
    // Sizes are 1 to 4 cells, stored less one: 2 wide and 3 high with link 5 gives 0x0605.
    uint16_t size_link = static_cast<uint16_t>(((hcells - 1) << 2 | (vcells - 1)) << 8 | link);
    write_vram(static_cast<uint16_t>(satb + 8 * k),
               {static_cast<uint16_t>(y + 128), size_link, attr, static_cast<uint16_t>(x + 128)});
}

void render_one(int line)
{
    v_counter = line;
    parse_satb(line + 128);
    render_line(line);
}

uint16_t colour9(uint16_t bus)
{
    // Bus 0x000E is full red and becomes 0x1C0: red moves to the top three bits, blue to the
    // bottom.
    return static_cast<uint16_t>(((bus >> 1) & 7) << 6 | ((bus >> 5) & 7) << 3 | ((bus >> 9) & 7));
}

uint16_t fb_pixel16(int x, int line)
{
    const uint8_t* p = bitmap.data + line * bitmap.pitch + (bitmap.viewport.x + x) * 2;
    return static_cast<uint16_t>(p[0] | p[1] << 8);   // RGB16PC: low byte first
}

uint16_t rgb565(uint16_t c9, int intensity)
{
    unsigned r = (c9 >> 6) & 7, g = (c9 >> 3) & 7, b = c9 & 7;
    // Full red, 7, gives 14 in shadow, 28 normal and 30 in highlight.
    unsigned v[3] = {r << 1, r << 2, (r | 8) << 1};
    unsigned gv[3] = {g << 2, g << 3, (g | 8) << 2};
    unsigned bv[3] = {b << 1, b << 2, (b | 8) << 1};
    return static_cast<uint16_t>(v[intensity] << 11 | gv[intensity] << 5 | bv[intensity]);
}

std::string write_png(const std::string& name)
{
    std::string path = std::string(TRALVIN_VIDEO_PNG_DIR) + "/" + name + ".png";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return "";
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so the cleanup also covers failures in the
    // calls below.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return "";
    }
    int w = bitmap.viewport.w, h = bitmap.viewport.h;
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(w) * 3);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            uint16_t p = fb_pixel16(x, y);
            // The low bits stay 0, so 31 becomes 248 and not 255.
            row[x * 3 + 0] = static_cast<png_byte>(((p >> 11) & 0x1F) << 3);
            row[x * 3 + 1] = static_cast<png_byte>(((p >> 5) & 0x3F) << 2);
            row[x * 3 + 2] = static_cast<png_byte>((p & 0x1F) << 3);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    fclose(f);
    return path;
}
