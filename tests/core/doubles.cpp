// Recording doubles of everything the machine core calls outside itself. Each logs its call
// with the VDP line and sound positions at that moment; reads return configurable values.
#include "tests/core/doubles.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/error.h"
#include "core/genesis.h"
#include "core/io.h"
#include "cpu68k/m68k.h"
#include "sound/fm.h"
#include "sound/sound.h"
#include "video/render.h"
#include "video/vdp.h"
#include "z80/z80.h"

doubles_state dbl;

void doubles_reset(void)
{
    // Assigning a fresh object drops the calls, diagnostics, Z80 maps and hooks together. The page
    // tables, dbl_z80_callback and snd live outside dbl and keep their contents.
    dbl = doubles_state{};
}

static std::string hex(long v, int digits)
{
    char b[32];
    // digits is a minimum width, not a limit: hex(0x5, 2) gives "05", while hex(0x123, 2) gives
    // "123".
    std::snprintf(b, sizeof b, "%0*lX", digits, v);
    return b;
}

static void log_call(const char* name, const std::string& text, long arg = 0)
{
    double_call c;
    c.name = name;
    c.text = text;
    c.arg = arg;
    c.line = v_counter;
    c.status = status;
    c.hint = hint_pending;
    c.vint = vint_pending;
    c.fm_pos = snd.fm_pos;
    c.psg_pos = snd.psg_pos;
    c.fm_done = snd.fm_done;
    c.psg_done = snd.psg_done;
    dbl.calls.push_back(c);
}

static void log_plain(const char* name)
{
    log_call(name, std::string(name) + "()");
}

static void log_dec(const char* name, long arg)
{
    log_call(name, std::string(name) + "(" + std::to_string(arg) + ")", arg);
}

static void log_hex(const char* name, long arg, int digits)
{
    log_call(name, std::string(name) + "(" + hex(arg, digits) + ")", arg);
}

std::string doubles_calls_text(void)
{
    std::string s;
    for (const double_call& c : dbl.calls) {
        if (!s.empty())
            s += ' ';
        s += c.text;
    }
    return s;
}

std::vector<double_call> doubles_calls_named(const std::string& name)
{
    std::vector<double_call> out;
    for (const double_call& c : dbl.calls)
        if (c.name == name)
            out.push_back(c);
    return out;
}

// ---- The diagnostic sink, recording instead of discarding ----

void error(const char* fmt, ...)
{
    char b[256];
    va_list ap;
    va_start(ap, fmt);
    // Messages longer than 255 characters are cut to fit, with the terminator still in place.
    std::vsnprintf(b, sizeof b, fmt, ap);
    va_end(ap);
    dbl.diagnostics.push_back(b);
}

void error_init(void)
{
}

void error_shutdown(void)
{
}

// ---- 68000 ----

void m68k_set_cpu_type(unsigned int type)
{
    log_dec("m68k_set_cpu_type", type);
}

void m68k_pulse_reset(void)
{
    log_plain("m68k_pulse_reset");
}

void m68k_pulse_halt(void)
{
    log_plain("m68k_pulse_halt");
}

int m68k_execute(int cycles)
{
    // Logged before the hook runs, so device calls made by the hook follow their slice in the log,
    // as in "m68k_execute(100) vdp_ctrl_w(8181)". The return value equals the request, so a slice
    // never overruns or ends early.
    log_dec("m68k_execute", cycles);
    if (dbl.on_m68k_execute)
        dbl.on_m68k_execute(cycles);
    return cycles;
}

int m68k_cycles_run(void)
{
    return 0;
}

int m68k_cycles_remaining(void)
{
    return 0;
}

void m68k_modify_timeslice(int)
{
}

void m68k_end_timeslice(void)
{
    log_plain("m68k_end_timeslice");
}

void m68k_set_irq(unsigned int level)
{
    log_dec("m68k_set_irq", level);
}

unsigned int m68k_get_reg(void*, int regnum)
{
    if (regnum == M68K_REG_PC)
        return dbl.m68k_pc;
    // Each other register number gives its own value, so a mix-up between registers shows in a
    // test.
    return 0x100u + (unsigned)regnum;
}

void m68k_set_reg(int, unsigned int)
{
}

const uint8_t* dbl_m68k_read_pages[M68K_PAGE_COUNT];
uint8_t* dbl_m68k_write_pages[M68K_PAGE_COUNT];

void m68k_set_memory_page(unsigned int page, const uint8_t* read, uint8_t* write)
{
    if (page < M68K_PAGE_COUNT) {
        dbl_m68k_read_pages[page] = read;
        dbl_m68k_write_pages[page] = write;
    }
}

// ---- Z80 ----

int (*dbl_z80_callback)(int);

void z80_reset(void*)
{
    log_plain("z80_reset");
    // A callback installed before the reset is lost; it has to be installed again afterwards to be
    // seen here.
    dbl_z80_callback = nullptr;
}

int z80_execute(int cycles)
{
    log_dec("z80_execute", cycles);
    if (dbl.on_z80_execute)
        dbl.on_z80_execute(cycles);
    return cycles;
}

void z80_burn(int)
{
}

void z80_end_timeslice(void)
{
    log_plain("z80_end_timeslice");
}

int z80_get_reg(int regnum)
{
    // Register number 1 yields the configurable z80_pc; number 2, for example, gives 0x1002.
    return regnum == 1 ? dbl.z80_pc : 0x1000 + regnum;
}

void z80_set_reg(int, int)
{
}

void z80_set_irq_line(int irqline, int state)
{
    // Here the entry's arg field holds state, the second argument; the line number appears only in
    // the text.
    log_call("z80_set_irq_line", "z80_set_irq_line(" + std::to_string(irqline) + "," +
             std::to_string(state) + ")", state);
}

void z80_set_nmi_line(int)
{
}

void z80_set_irq_callback(int (*callback)(int))
{
    dbl_z80_callback = callback;
    log_call("z80_set_irq_callback", "z80_set_irq_callback()");
}

void z80_exit(void)
{
}

void z80_map_read(unsigned address, unsigned size, const uint8_t* data)
{
    // Only the pointer is kept, so the caller's memory must outlive later lookups. Maps pile up
    // until doubles_reset; z80_reset leaves them.
    dbl.z80_read_maps.push_back({address, size, data});
}

const uint8_t* dbl_z80_direct(unsigned address)
{
    // Searching backwards makes the newest map win. A newest match with null data ends the search
    // and hides older maps beneath it. Comparing the offset with size avoids overflow in address +
    // size: with a map at 0x4000 of size 0x2000, address 0x5FFF has offset 0x1FFF and matches,
    // while 0x6000 does not.
    for (auto m = dbl.z80_read_maps.rbegin(); m != dbl.z80_read_maps.rend(); ++m)
        if (address >= m->address && address - m->address < m->size)
            return m->data ? m->data + (address - m->address) : nullptr;
    return nullptr;
}

// ---- VDP and renderer ----

void vdp_init(void) { log_plain("vdp_init"); }
void vdp_reset(void) { log_plain("vdp_reset"); }
void vdp_shutdown(void) { log_plain("vdp_shutdown"); }
void vdp_data_w(uint16_t data) { log_hex("vdp_data_w", data, 4); }
void vdp_ctrl_w(uint16_t data) { log_hex("vdp_ctrl_w", data, 4); }
void vdp_test_w(uint16_t data) { log_hex("vdp_test_w", data, 4); }

uint16_t vdp_data_r(void)
{
    log_plain("vdp_data_r");
    return dbl.data_r;
}

uint16_t vdp_ctrl_r(void)
{
    log_plain("vdp_ctrl_r");
    return dbl.ctrl_r;
}

uint16_t vdp_hvc_r(void)
{
    log_plain("vdp_hvc_r");
    return dbl.hvc_r;
}

int render_init(void)
{
    log_plain("render_init");
    return 1;
}

void render_reset(void) { log_plain("render_reset"); }
void render_shutdown(void) { log_plain("render_shutdown"); }
void render_line(int line) { log_dec("render_line", line); }
void parse_satb(int line_plus_128) { log_dec("parse_satb", line_plus_128); }

// ---- Sound ----

sound_state snd;
int sound_tbl[262];

int audio_init(int)
{
    return 0;
}

void audio_update(void) { log_plain("audio_update"); }
void sound_init(void) { log_plain("sound_init"); }
void sound_reset(void) { log_plain("sound_reset"); }

void fm_write(int fm_port, int data)
{
    // The port goes into arg, so tests can filter by it; the data byte is only in the text, as two
    // hex digits.
    log_call("fm_write", "fm_write(" + std::to_string(fm_port) + "," + hex(data, 2) + ")", fm_port);
}

int fm_read(int fm_port)
{
    log_dec("fm_read", fm_port);
    return dbl.fm_status;
}

void psg_write(int data) { log_hex("psg_write", data, 2); }

void fm_update_timers(void)
{
    log_plain("fm_update_timers");
    if (dbl.timers_clear_hint)
        hint_pending = 0;
}

void YM2612ResetChip(int num) { log_dec("YM2612ResetChip", num); }

// ---- Machine state differences ----

void machine_take_snapshot(machine_snapshot* s)
{
    std::memcpy(s->work_ram, work_ram, sizeof s->work_ram);
    std::memcpy(s->zram, zram, sizeof s->zram);
    std::memcpy(s->io_reg, io_reg, sizeof s->io_reg);
    s->zbusreq = zbusreq;
    s->zreset = zreset;
    s->zbank = zbank;
}

// Items come in a fixed order, not the order of the writes, and rewriting a byte with its old
// value reports nothing. An empty string means no difference in the compared state.
std::string machine_changes(const machine_snapshot& before)
{
    std::string out;
    auto add = [&](const std::string& item) {
        if (!out.empty())
            out += ' ';
        out += item;
    };
    // Work RAM holds the two bytes of each 16-bit word swapped, so 68000 address a lives at index
    // a ^ 1. A change at index 0x0011 is found when a is 0x0010 and is reported as ram[FF0010].
    // Z80 RAM below needs no such swap.
    for (unsigned a = 0; a < 0x10000; a++)
        if (work_ram[a ^ 1] != before.work_ram[a ^ 1])
            add("ram[FF" + hex(a, 4) + "]=" + hex(work_ram[a ^ 1], 2));
    for (unsigned a = 0; a < 0x2000; a++)
        if (zram[a] != before.zram[a])
            add("zram[" + hex(a, 4) + "]=" + hex(zram[a], 2));
    for (unsigned i = 0; i < 16; i++)
        if (io_reg[i] != before.io_reg[i])
            add("io[" + std::to_string(i) + "]=" + hex(io_reg[i], 2));
    if (zbusreq != before.zbusreq)
        add("busreq=" + std::to_string(zbusreq));
    if (zreset != before.zreset)
        add("reset=" + std::to_string(zreset));
    if (zbank != before.zbank)
        add("bank=" + hex(zbank, 6));
    return out;
}
