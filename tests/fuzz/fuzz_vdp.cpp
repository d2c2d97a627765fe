// Fuzz target: the VDP alone, driven through its ports as the processors drive it. The input
// is a 68000 source memory for bus DMA followed by a stream of port operations (below), and
// the renderer draws the lines as the stream advances them, as the frame scheduler would.
//
// Input: bytes 0 and 1 give the length L (little-endian) of the source image that follows;
// the image repeats over the 128 KB window that a bus DMA reads (all zeros when L is 0).
// Then operations, each
// an opcode byte (low 4 bits) and its operands:
//   0 ctrl write w16        1 data write w16          2 data read
//   3 status read           4 H/V read                5 cycles of the line: w16 % 1024
//   6 register r8, v8       7 command cd8, a16        8 bus DMA len16 src24 cd8 a16
//   9 fill len16 a16 w16    10 copy len16 src16 a16   11 render n8 lines
//   12 n8 data words w16... 13 V-interrupt raised     14 H-interrupt raised
//   15 interrupts taken
// Words are little-endian; a missing operand byte reads 0.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cpu68k/m68k.h"
#include "video/render.h"
#include "video/vdp.h"

// ---- What the VDP asks of the 68000 and the machine ----

static int line_cycles;
static const uint8_t* source;   // the source image, repeated over the 128 KB window
static size_t source_size;

void m68k_set_irq(unsigned int) {}
int m68k_cycles_run(void) { return line_cycles; }

uint16_t vdp_dma_r(uint32_t address)
{
    if (!source_size)
        return 0;
    size_t i = address & 0x1FFFE;
    return static_cast<uint16_t>(source[i % source_size] << 8 | source[(i + 1) % source_size]);
}

// ---- The input stream ----

struct stream {
    const uint8_t* p;
    size_t left;
};

static unsigned get8(stream& s)
{
    if (!s.left)
        return 0;
    s.left--;
    return *s.p++;
}

static unsigned get16(stream& s)
{
    unsigned lo = get8(s);
    return lo | get8(s) << 8;
}

static void take_source(stream& s)
{
    size_t n = get16(s);
    if (n > s.left)
        n = s.left;
    source = s.p;
    source_size = n;
    s.p += n;
    s.left -= n;
}

// ---- Port-level actions, as a 68000 program makes them ----

static void reg_w(unsigned r, unsigned v)
{
    vdp_ctrl_w(static_cast<uint16_t>(0x8000 | (r & 0x1F) << 8 | (v & 0xFF)));
}

static void command(unsigned cd, unsigned a)
{
    vdp_ctrl_w(static_cast<uint16_t>((cd & 3) << 14 | (a & 0x3FFF)));
    vdp_ctrl_w(static_cast<uint16_t>((cd & 0x3C) << 2 | (a >> 14 & 3)));
}

static void dma_length(unsigned n)
{
    reg_w(19, n & 0xFF);
    reg_w(20, n >> 8);
}

static void dma_enable(void) { reg_w(1, reg[1] | 0x10); }

static void bus_dma(unsigned n, uint32_t src, unsigned cd, unsigned a)
{
    dma_enable();
    dma_length(n);
    reg_w(21, src >> 1);
    reg_w(22, src >> 9);
    reg_w(23, (src >> 17) & 0x7F);
    command(cd | 0x20, a);
}

static void fill(unsigned n, unsigned a, unsigned w)
{
    dma_enable();
    dma_length(n);
    reg_w(23, 0x80);
    command(0x21, a);
    vdp_data_w(static_cast<uint16_t>(w));
}

static void copy(unsigned n, unsigned src, unsigned a)
{
    dma_enable();
    dma_length(n);
    reg_w(21, src);
    reg_w(22, src >> 8);
    reg_w(23, 0xC0);
    command(0x20, a);
}

// The scheduler's renderer calls for the next lines of the frame, with its frame-start and
// V-blank steps.
static int line;

static void render_lines(unsigned n)
{
    while (n--) {
        v_counter = line;
        if (line == 0) {
            status &= static_cast<uint16_t>(~0x08);
            if (im2_flag)
                status ^= 0x10;
            parse_satb(128);
        }
        if (line < frame_end)
            render_line(line);
        if (line < frame_end - 1)
            parse_satb(line + 129);
        if (line == frame_end) {
            vint_pending = 1;
            status |= 0x88;
        }
        line = (line + 1) % 262;
    }
}

// Work of one input, counted in DMA units (a DMA moves up to 65,536); a rendered line counts
// as much as 1,024 of them. Past the budget (four of the longest DMAs, or a frame's lines)
// the stream ends, so that every input runs in milliseconds.
enum { WORK_BUDGET = 1 << 18, LINE_WORK = 1024 };

static unsigned dma_units(unsigned len16) { return len16 ? len16 : 0x10000; }

static void power_on(void)
{
    static std::vector<uint8_t> frame_buffer(FRAME_BUFFER_BYTES);
    static bool ready;
    if (!ready) {
        render_attach_frame_buffer(frame_buffer.data());
        pixfmt = 7;
        render_init();
        ready = true;
    }
    vdp_reset();
    render_reset();
    hint_pending = vint_pending = 0;
    line_cycles = 0;
    line = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    power_on();
    stream s{data, size};
    take_source(s);
    long work = 0;
    while (s.left && work < WORK_BUDGET) {
        unsigned op = get8(s) & 0x0F;
        switch (op) {
        case 0: vdp_ctrl_w(static_cast<uint16_t>(get16(s))); break;
        case 1: vdp_data_w(static_cast<uint16_t>(get16(s))); break;
        case 2: vdp_data_r(); break;
        case 3: vdp_ctrl_r(); break;
        case 4: vdp_hvc_r(); break;
        case 5: line_cycles = static_cast<int>(get16(s) % 1024); break;
        case 6: { unsigned r = get8(s); reg_w(r, get8(s)); break; }
        case 7: { unsigned cd = get8(s); command(cd, get16(s)); break; }
        case 8: {
            unsigned n = get16(s);
            uint32_t src = get16(s);
            src |= get8(s) << 16;
            unsigned cd = get8(s);
            bus_dma(n, src, cd, get16(s));
            work += dma_units(n);
            break;
        }
        case 9: {
            unsigned n = get16(s), a = get16(s);
            fill(n, a, get16(s));
            work += dma_units(n);
            break;
        }
        case 10: {
            unsigned n = get16(s), src = get16(s);
            copy(n, src, get16(s));
            work += dma_units(n);
            break;
        }
        case 11: { unsigned n = get8(s); render_lines(n); work += n * LINE_WORK; break; }
        case 12: {
            for (unsigned n = get8(s); n; n--)
                vdp_data_w(static_cast<uint16_t>(get16(s)));
            break;
        }
        case 13: vint_pending = 1; status |= 0x88; break;
        case 14: hint_pending = 1; break;
        case 15: hint_pending = vint_pending = 0; status &= static_cast<uint16_t>(~0x80); break;
        }
    }
    return 0;
}
