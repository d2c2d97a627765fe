// Power-on, reset and shutdown of the console's processors, the Z80 bus lines driven by the
// 68000, and the interrupt acknowledges of the 68000 (through the VDP) and of the Z80.
#include "core/genesis.h"

#include <cstring>

#include "core/error.h"
#include "core/io.h"
#include "core/mem68k.h"
#include "core/memz80.h"
#include "cpu68k/m68k.h"
#include "sound/fm.h"
#include "sound/sound.h"
#include "video/vdp.h"
#include "z80/z80.h"

uint8_t cart_rom[0x400000];
uint8_t work_ram[0x10000];
uint8_t zram[0x2000];

uint8_t gen_running;
uint8_t zreset;
uint8_t zbusreq;
uint8_t zbusack;
uint8_t zirq;
uint32_t zbank;

// Non-zero while gen_z80_run is inside z80_execute.
static int z80_in_run;

void bswap(uint8_t* data, int count)
{
    for (int i = 0; i + 1 < count; i += 2) {
        uint8_t t = data[i];
        data[i] = data[i + 1];
        data[i + 1] = t;
    }
}

static void report_68000_vectors(void)
{
    error("PC:%08X\tSP:%08X\n", m68k_get_reg(nullptr, M68K_REG_PC), m68k_get_reg(nullptr, M68K_REG_SP));
}

// The Z80 comes out of every reset with the machine's acknowledge installed.
static void reset_z80(void)
{
    z80_reset(nullptr);
    z80_set_irq_callback(z80_irq_callback);
}

void gen_init(void)
{
    sound_init();
    std::memset(&snd, 0, sizeof snd);
    bswap(cart_rom, (int)sizeof cart_rom);
    m68k_set_cpu_type(M68K_CPU_TYPE_68000);
    m68k_lend_memory_pages();
    m68k_pulse_reset();
    report_68000_vectors();
    z80_map_ram();
    gen_running = 1;
}

void gen_reset(void)
{
    std::memset(work_ram, 0, sizeof work_ram);
    std::memset(zram, 0, sizeof zram);
    gen_running = 1;
    zbusreq = 0;
    zbusack = 1;
    zreset = 0;
    zirq = 0;
    zbank = 0;
    io_reset();
    m68k_pulse_reset();
    report_68000_vectors();
    reset_z80();
}

void gen_shutdown(void)
{
    error("\n");
    error("\nPC:%08X\tSP:%08X\tSR:%04X\n", m68k_get_reg(nullptr, M68K_REG_PC),
          m68k_get_reg(nullptr, M68K_REG_SP), m68k_get_reg(nullptr, M68K_REG_SR));
    for (int n = 0; n < 8; n++)
        error("D%d:%08X\tA%d:%08X\n", n, m68k_get_reg(nullptr, n), n, m68k_get_reg(nullptr, 8 + n));
    error("\n");
    error("PC:%04X\tSP:%04X\n", z80_get_reg(1), z80_get_reg(2));
    error("AF:%04X\tAF:%04X\n", z80_get_reg(3), z80_get_reg(9));
    error("BC:%04X\tBC:%04X\n", z80_get_reg(4), z80_get_reg(10));
    error("DE:%04X\tDE:%04X\n", z80_get_reg(5), z80_get_reg(11));
    error("HL:%04X\tHL:%04X\n", z80_get_reg(6), z80_get_reg(12));
    error("IX:%04X\tIY:%04X\n", z80_get_reg(7), z80_get_reg(8));
    error("\n");
}

int gen_z80_run(int cycles)
{
    z80_in_run = 1;
    int ran = z80_execute(cycles);
    z80_in_run = 0;
    return ran;
}

static void update_busack(void) { zbusack = (uint8_t)(1 ^ (zbusreq & zreset)); }

// A release lets a running Z80 take 32 cycles at once, inside the writing instruction. When
// the Z80 itself writes the release through its bank window it is already running, so its
// own slice simply continues.
void gen_busreq_w(int bit)
{
    zbusreq = (uint8_t)(bit & 1);
    update_busack();
    if (zbusreq == 0 && zreset == 1 && !z80_in_run) gen_z80_run(32);
}

// Every 0 written resets the Z80 (and the FM chip, which shares the reset line), also while
// it is already held.
void gen_reset_w(int bit)
{
    zreset = (uint8_t)(bit & 1);
    update_busack();
    if (zreset == 0) {
        if (snd.enabled) YM2612ResetChip(0);
        reset_z80();
    }
}

// The bank register is a 9-bit shift register: each write shifts one bit in at address bit 23.
void gen_bank_w(int bit) { zbank = ((zbank >> 1) | ((uint32_t)(bit & 1) << 23)) & 0xFF8000; }

int gen_busack_r(void) { return zbusack & 1; }

int vdp_int_ack_callback(int int_level)
{
    if (int_level == 4) {
        hint_pending = 0;
    } else if (int_level == 6) {
        vint_pending = 0;
        status &= (uint16_t)~VDP_STATUS_VINT_PENDING;
    }
    return -1;
}

int z80_irq_callback(int line)
{
    (void)line;
    zirq = 0;
    z80_set_irq_line(0, 0);
    return 0xFF;
}
