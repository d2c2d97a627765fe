// Renderer benchmark: full 224-line frames of a busy 40-cell scene (both planes scrolled per
// line and per column, 80 sprites, shadow/highlight), reported as display lines per second.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cpu68k/m68k.h"
#include "video/render.h"
#include "video/vdp.h"

// The video library's neighbours: nothing raises interrupts or runs DMA here.
void m68k_set_irq(unsigned int) {}
int m68k_cycles_run(void) { return 0; }
uint16_t vdp_dma_r(uint32_t) { return 0; }

namespace {

constexpr uint16_t plane_a = 0xC000, plane_b = 0xE000, window_tab = 0xB000, sprites = 0xF800,
                   hscroll = 0xFC00;

void set_reg(unsigned r, unsigned v) { vdp_ctrl_w(static_cast<uint16_t>(0x8000 | r << 8 | (v & 0xFF))); }

void vram_at(uint16_t a)
{
    vdp_ctrl_w(static_cast<uint16_t>(0x4000 | (a & 0x3FFF)));
    vdp_ctrl_w(static_cast<uint16_t>(a >> 14));
}

void build_scene(void)
{
    set_reg(1, 0x44);
    set_reg(12, 0x89);  // 40-cell, shadow/highlight
    set_reg(2, plane_a >> 10);
    set_reg(3, window_tab >> 10);
    set_reg(4, plane_b >> 13);
    set_reg(5, sprites >> 9);
    set_reg(13, hscroll >> 10);
    set_reg(16, 0x01);  // 64 x 32 planes
    set_reg(11, 0x07);  // per-column vertical, per-line horizontal scroll
    set_reg(15, 2);

    // 64 colours.
    vdp_ctrl_w(0xC000);
    vdp_ctrl_w(0x0000);
    for (unsigned i = 0; i < 64; i++) vdp_data_w(static_cast<uint16_t>((i * 0x246) & 0x0EEE));

    // 256 patterns of pseudo-random pixels, some transparent.
    vram_at(0);
    uint32_t seed = 12345;
    for (unsigned i = 0; i < 256 * 16; i++) {
        seed = seed * 1103515245u + 12345u;
        vdp_data_w(static_cast<uint16_t>(seed >> 12));
    }

    // Both planes full of cells with mixed palettes, flips and priorities.
    for (uint16_t base : {plane_a, plane_b}) {
        vram_at(base);
        for (unsigned i = 0; i < 64 * 32; i++) {
            seed = seed * 1103515245u + 12345u;
            uint16_t e = static_cast<uint16_t>((seed >> 8) & 0xFF);
            e |= static_cast<uint16_t>((seed >> 3) & 0xF800);
            vdp_data_w(e);
        }
    }

    // 80 sprites of 4 x 4 cells in a 10 x 8 grid, linked in order.
    vram_at(sprites);
    for (unsigned k = 0; k < 80; k++) {
        unsigned x = 128 + (k % 10) * 31, y = 128 + (k / 10) * 27;
        uint16_t attr = static_cast<uint16_t>((k * 16) & 0xFF);
        attr |= static_cast<uint16_t>(((k & 3) << 13) | ((k & 4) ? 0x8000 : 0) | ((k & 8) ? 0x0800 : 0));
        vdp_data_w(static_cast<uint16_t>(y));
        vdp_data_w(static_cast<uint16_t>(0x0F00 | (k < 79 ? k + 1 : 0)));
        vdp_data_w(attr);
        vdp_data_w(static_cast<uint16_t>(x));
    }
}

// Per frame, as a game's V-blank handler does: new scroll values for every line and column.
void scroll_scene(int frame)
{
    vram_at(hscroll);
    for (int line = 0; line < 224; line++) {
        vdp_data_w(static_cast<uint16_t>((frame + line / 4) & 0x3FF));
        vdp_data_w(static_cast<uint16_t>((-frame * 2 + line / 8) & 0x3FF));
    }
    vdp_ctrl_w(0x4000);
    vdp_ctrl_w(0x0010);  // VSRAM
    for (int k = 0; k < 40; k++) vdp_data_w(static_cast<uint16_t>((frame + k * 3) & 0x3FF));
}

void print_cpu(void)
{
    FILE* f = fopen("/proc/cpuinfo", "r");
    if (!f) return;
    char buf[256];
    while (fgets(buf, sizeof buf, f)) {
        if (strncmp(buf, "model name", 10) == 0) {
            const char* p = strchr(buf, ':');
            printf("cpu:%s", p ? p + 1 : buf);
            break;
        }
    }
    fclose(f);
}

}  // namespace

int main(int argc, char** argv)
{
    int frames = argc > 1 ? atoi(argv[1]) : 3000;
    if (frames < 1) frames = 1;
    std::vector<uint8_t> fb(FRAME_BUFFER_BYTES);
    render_attach_frame_buffer(fb.data());
    pixfmt = 7;
    render_init();
    vdp_reset();
    render_reset();
    build_scene();

    for (int f = 0; f < 30; f++) {  // warm up the caches
        scroll_scene(f);
        render_frame();
    }
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; f++) {
        scroll_scene(f);
        render_frame();
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long lines = static_cast<long>(frames) * frame_end;
    print_cpu();
    printf("scene: 320 x %d, both planes scrolled, 80 sprites (4 x 4 cells), shadow/highlight\n", frame_end);
    printf("frames %d, lines %ld, %.3f s\n", frames, lines, secs);
    printf("lines per second: %.0f (%.1f frames per second)\n", lines / secs, frames / secs);
    render_shutdown();
    return 0;
}
