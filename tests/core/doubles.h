// Recording doubles of the 68000, Z80, VDP, renderer and sound libraries and of the
// diagnostic sink, for testing the machine core on its own: every call lands in a log.
#ifndef TRALVIN_TESTS_CORE_DOUBLES_H
#define TRALVIN_TESTS_CORE_DOUBLES_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct double_call {
    std::string name;     // e.g. "m68k_execute"
    std::string text;     // the call as text, e.g. "vdp_ctrl_w(8181)"
    long arg = 0;         // first argument, where there is one
    int line = 0;         // v_counter at the time of the call
    uint16_t status = 0;  // the VDP status word at the time of the call
    int hint = 0;         // hint_pending at the time (fm_update_timers clears it afterwards)
    int vint = 0;
    int fm_pos = 0, psg_pos = 0, fm_done = 0, psg_done = 0;
};

// One z80_map_read call: Z80 addresses address .. address + size - 1 read from data.
struct double_read_map {
    unsigned address, size;
    const uint8_t* data;
};

struct doubles_state {
    std::vector<double_call> calls;
    std::vector<std::string> diagnostics;  // lines sent to error(), formatted
    std::vector<double_read_map> z80_read_maps;  // z80_map_read calls, kept out of the log
    // Values the device reads return.
    uint16_t data_r = 0xD1D2;
    uint16_t ctrl_r = 0x3608;
    uint16_t hvc_r = 0x5A3C;
    int fm_status = 0x03;
    unsigned int m68k_pc = 0x000200;
    int z80_pc = 0x0123;
    // Hooks run inside the processors' slices (after the call is logged).
    std::function<void(int cycles)> on_m68k_execute;
    std::function<void(int cycles)> on_z80_execute;
    // fm_update_timers clears hint_pending after logging it, standing in for an acknowledge,
    // so that each line's log shows whether that line raised the H-interrupt.
    bool timers_clear_hint = true;
};

extern doubles_state dbl;
// The Z80 acknowledge last installed with z80_set_irq_callback (null after z80_reset).
extern int (*dbl_z80_callback)(int);
// The pages the machine lent the 68000 with m68k_set_memory_page (not logged: no device call).
extern const uint8_t* dbl_m68k_read_pages[256];
extern uint8_t* dbl_m68k_write_pages[256];

// The byte that the pages handed to the Z80 core with z80_map_read give for a Z80 address
// (the last call covering it wins), or null where the core would call cpu_readmem16.
const uint8_t* dbl_z80_direct(unsigned address);

// Empties the log and restores the default values and hooks.
void doubles_reset(void);
// The log's call texts, space-separated.
std::string doubles_calls_text(void);
// The calls named name, in order.
std::vector<double_call> doubles_calls_named(const std::string& name);

// ---- The machine's own state, for seeing what one access changed ----

struct machine_snapshot {
    uint8_t work_ram[0x10000];
    uint8_t zram[0x2000];
    uint8_t io_reg[16];
    uint8_t zbusreq, zreset;
    uint32_t zbank;
};

void machine_take_snapshot(machine_snapshot* s);
// What changed since the snapshot, e.g. "ram[FF0010]=AB zram[0020]=BE io[4]=40 busreq=1".
// Work RAM is named by the 68000 byte address.
std::string machine_changes(const machine_snapshot& before);

#endif
