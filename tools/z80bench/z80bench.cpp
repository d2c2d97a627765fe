// z80bench: runs the Z80 core on zexdoc (a CP/M program, flat 64 KB memory, BDOS output shim)
// for a fixed number of T-states and prints emulated Z80 cycles per host second.
// Usage: z80bench [program.com [T-states]]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "tools/cpm/cpm.h"
#include "z80/z80.h"

static uint8_t mem[65536];
static cpm_machine cpm = {mem, {}, false};

unsigned int cpu_readmem16(unsigned int address) { return mem[address & 0xFFFF]; }
void cpu_writemem16(unsigned int address, unsigned int data) { mem[address & 0xFFFF] = (uint8_t)data; }
unsigned int cpu_readport16(unsigned int) { return 0xFF; }
void cpu_writeport16(unsigned int port, unsigned int) { cpm_port_write(&cpm, port); }

int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : Z80BENCH_DEFAULT_COM;
    double budget = argc > 2 ? std::atof(argv[2]) : 4e9;
    if (!cpm_load(&cpm, path)) {
        std::fprintf(stderr, "z80bench: cannot read %s (missing or empty)\n", path);
        return 1;
    }

    z80_reset(nullptr);
    z80_map_read(0x0000, sizeof mem, mem);  // plain RAM throughout, as the console's Z80 RAM
    z80_set_pc(0x100);
    double cycles = 0;
    auto start = std::chrono::steady_clock::now();
    std::clock_t cpu_start = std::clock();
    while (!cpm.finished && cycles < budget) cycles += z80_execute(228);  // one console scanline
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double cpu = (double)(std::clock() - cpu_start) / CLOCKS_PER_SEC;

    std::fputs(cpm.console.c_str(), stdout);
    std::printf("\nz80bench: %.0f T-states in %.3f s (%.3f s of CPU time): %.1f million Z80 cycles"
                " per host second, %.1f million per CPU second (%.0fx a 3.58 MHz Z80)\n",
                cycles, secs, cpu, cycles / secs / 1e6, cycles / cpu / 1e6, cycles / secs / 3579545.0);
    return 0;
}
