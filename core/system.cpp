// The front end's entry points and the frame scheduler: 262 lines, each a 487-cycle 68000
// slice and a 228-cycle Z80 slice, the VDP line work, the H/V interrupts and the sound steps.
#include "core/system.h"

#include <cstring>

#include "core/genesis.h"
#include "cpu68k/m68k.h"
#include "sound/fm.h"
#include "sound/sound.h"
#include "video/render.h"
#include "video/vdp.h"
#include "z80/z80.h"

enum {
    LINES_PER_FRAME = 262,
    M68K_CYCLES_PER_LINE = 487,
    Z80_CYCLES_PER_LINE = 228,
    VBLANK_DELAY_CYCLES = 16,  // the 68000 sees the V-blank bits this long before level 6
    SPRITE_OFFSET = 128        // sprite coordinates start 128 above line 0
};

void system_init(void)
{
    gen_init();
    vdp_init();
    render_init();
}

static void clear_samples(int16_t* buffer)
{
    std::memset(buffer, 0, (size_t)snd.frame_samples * sizeof *buffer);
}

// The PSG has no reset line of its own and keeps its state.
void system_reset(void)
{
    gen_reset();
    vdp_reset();
    render_reset();
    if (snd.enabled) {
        YM2612ResetChip(0);
        clear_samples(snd.out_left);
        clear_samples(snd.out_right);
        clear_samples(snd.fm_left);
        clear_samples(snd.fm_right);
        clear_samples(snd.psg_buf);
    }
}

void system_shutdown(void)
{
    gen_shutdown();
    vdp_shutdown();
    render_shutdown();
}

static bool z80_runs(void) { return zreset == 1 && zbusreq == 0; }

static void frame_start(void)
{
    status &= (uint16_t)~VDP_STATUS_VBLANK;
    if (im2_flag) status ^= VDP_STATUS_ODD_FRAME;
    snd.fm_pos = snd.fm_done = 0;
    snd.psg_pos = snd.psg_done = 0;
}

// The counter steps on every active line and on the V-blank line itself, and is reloaded on
// every line of the blanking period, so a frame's first interrupt comes R lines in.
static void hint_step(int line)
{
    if (line > frame_end) {
        counter = reg[10];
        return;
    }
    if (--counter < 0) {
        hint_pending = 1;
        counter = reg[10];
        if (reg[0] & 0x10) m68k_set_irq(4);
    }
}

// The V-interrupt bits are set 16 cycles before the 68000 gets the level-6 request; the
// Z80's interrupt line is held until after its next line.
static bool vblank_start(void)
{
    vint_pending = 1;
    status |= VDP_STATUS_VINT_PENDING | VDP_STATUS_VBLANK;
    m68k_execute(VBLANK_DELAY_CYCLES);
    if (!gen_running) return false;
    if (reg[1] & 0x20) m68k_set_irq(6);
    if (z80_runs()) {
        zirq = 1;  // before the assert: an interrupt taken at once drops it in the callback
        z80_set_irq_line(0, 1);
    }
    return true;
}

// One scanline; false when a lockup stopped the machine during it.
static bool frame_line(int line, int skip)
{
    v_counter = line;
    m68k_execute(M68K_CYCLES_PER_LINE);
    if (!gen_running) return false;
    if (z80_runs()) {
        gen_z80_run(Z80_CYCLES_PER_LINE);
        if (!gen_running) return false;
    }
    if (zirq) {
        zirq = 0;
        z80_set_irq_line(0, 0);
    }
    if (!skip) {
        if (line < frame_end) render_line(line);
        if (line < frame_end - 1) parse_satb(line + SPRITE_OFFSET + 1);
    }
    hint_step(line);
    if (line == frame_end && !vblank_start()) return false;
    fm_update_timers();
    snd.fm_pos = snd.psg_pos = sound_tbl[line];
    return true;
}

int system_frame(int skip)
{
    if (!gen_running) return 0;
    frame_start();
    parse_satb(SPRITE_OFFSET);
    for (int line = 0; line < LINES_PER_FRAME; line++)
        if (!frame_line(line, skip)) break;
    if (snd.enabled) audio_update();
    return gen_running;
}
