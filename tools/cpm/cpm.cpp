// The CP/M stubs and BDOS console calls of the exercisers' machine.
#include "tools/cpm/cpm.h"

#include <cstdio>

#include "z80/z80.h"

bool cpm_load(cpm_machine* m, const char* path)
{
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    size_t n = std::fread(m->mem + 0x100, 1, 0x10000 - 0x100, f);
    std::fclose(f);
    if (n == 0) return false;
    const uint8_t warm[] = {0xD3, 0x01, 0x76};      // 0x0000: OUT (1),A; HALT
    const uint8_t bdos_vec[] = {0xC3, 0x00, 0xFE};  // 0x0005: JP 0xFE00 (word at 6: stack top)
    const uint8_t bdos[] = {0xD3, 0x00, 0xC9};      // 0xFE00: OUT (0),A; RET
    for (int i = 0; i < 3; i++) {
        m->mem[i] = warm[i];
        m->mem[5 + i] = bdos_vec[i];
        m->mem[0xFE00 + i] = bdos[i];
    }
    m->console.clear();
    m->finished = false;
    return true;
}

void cpm_port_write(cpm_machine* m, unsigned port)
{
    if ((port & 0xFF) == 1) {
        m->finished = true;
        z80_end_timeslice();
        return;
    }
    unsigned c = z80_get_reg(Z80_BC) & 0xFF, de = z80_get_reg(Z80_DE);
    if (c == 2) m->console += (char)(de & 0xFF);
    if (c == 9)
        for (unsigned a = de; m->mem[a & 0xFFFF] != '$'; a++) m->console += (char)m->mem[a & 0xFFFF];
}
