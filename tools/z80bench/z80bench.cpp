// z80bench: runs the Z80 core on zexdoc (a CP/M program, flat 64 KB memory, BDOS output shim)
// for a fixed number of T-states and prints emulated Z80 cycles per host second.
// Usage: z80bench [program.com [T-states]]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "z80/z80.h"

static uint8_t mem[65536];
static std::string console;
static bool finished;

unsigned int cpu_readmem16(unsigned int address) { return mem[address & 0xFFFF]; }
void cpu_writemem16(unsigned int address, unsigned int data) { mem[address & 0xFFFF] = (uint8_t)data; }
unsigned int cpu_readport16(unsigned int) { return 0xFF; }

// OUT (0),A at the BDOS entry prints (function 2: the character in E, 9: the text at DE up
// to '$'); OUT (1),A at address 0 is the program's exit.
void cpu_writeport16(unsigned int port, unsigned int) {
    if ((port & 0xFF) == 1) {
        finished = true;
        z80_end_timeslice();
        return;
    }
    unsigned c = z80_get_reg(Z80_BC) & 0xFF, de = z80_get_reg(Z80_DE);
    if (c == 2) console += (char)(de & 0xFF);
    if (c == 9)
        for (unsigned a = de; mem[a & 0xFFFF] != '$'; a++) console += (char)mem[a & 0xFFFF];
}

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : Z80BENCH_DEFAULT_COM;
    double budget = argc > 2 ? std::atof(argv[2]) : 4e9;
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        std::fprintf(stderr, "z80bench: cannot open %s\n", path);
        return 1;
    }
    size_t n = std::fread(mem + 0x100, 1, sizeof mem - 0x100, f);
    std::fclose(f);
    if (n == 0) {
        std::fprintf(stderr, "z80bench: %s is empty\n", path);
        return 1;
    }
    const uint8_t warm[] = { 0xD3, 0x01, 0x76 };      // 0x0000: OUT (1),A; HALT
    const uint8_t bdos_vec[] = { 0xC3, 0x00, 0xFE };  // 0x0005: JP 0xFE00 (word at 6: stack top)
    const uint8_t bdos[] = { 0xD3, 0x00, 0xC9 };      // 0xFE00: OUT (0),A; RET
    for (int i = 0; i < 3; i++) {
        mem[i] = warm[i];
        mem[5 + i] = bdos_vec[i];
        mem[0xFE00 + i] = bdos[i];
    }

    z80_reset(nullptr);
    z80_set_pc(0x100);
    double cycles = 0;
    auto start = std::chrono::steady_clock::now();
    std::clock_t cpu_start = std::clock();
    while (!finished && cycles < budget) cycles += z80_execute(228);  // one console scanline
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double cpu = (double)(std::clock() - cpu_start) / CLOCKS_PER_SEC;

    std::fputs(console.c_str(), stdout);
    std::printf("\nz80bench: %.0f T-states in %.3f s (%.3f s of CPU time): %.1f million Z80 cycles"
                " per host second, %.1f million per CPU second (%.0fx a 3.58 MHz Z80)\n",
                cycles, secs, cpu, cycles / secs / 1e6, cycles / cpu / 1e6, cycles / secs / 3579545.0);
    return 0;
}
