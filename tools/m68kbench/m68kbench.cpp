// 68000 core benchmark: runs a game-like instruction mix on a flat memory, frame by frame as
// the machine does (262 lines of 487 cycles, a level-6 interrupt per frame), and prints the
// emulated 68000 cycles per host second.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cpu68k/m68k.h"

// Loads a 68000 program at address 0 of a flat 16 MB array, runs it for a number of frames and
// times only that loop. The core reaches the array through the m68k_read_memory and
// m68k_write_memory functions, which keep the low 24 address bits and store words high byte first.
// Counters the program leaves in that memory are read back at the end for the report and the exit
// status.
static uint8_t bench_mem[1u << 24];

static inline uint32_t bench_m(uint32_t a) { return a & 0xFFFFFF; }

unsigned int m68k_read_memory_8(unsigned int a) { return bench_mem[bench_m(a)]; }
unsigned int m68k_read_memory_16(unsigned int a)
{
    // Each byte address is masked on its own, so a word at 0xFFFFFF takes its low byte from
    // address 0.
    return (uint32_t)(bench_mem[bench_m(a)] << 8) | bench_mem[bench_m(a + 1)];
}
unsigned int m68k_read_memory_32(unsigned int a)
{
    return (m68k_read_memory_16(a) << 16) | m68k_read_memory_16(a + 2);
}
void m68k_write_memory_8(unsigned int a, unsigned int v) { bench_mem[bench_m(a)] = (uint8_t)v; }
void m68k_write_memory_16(unsigned int a, unsigned int v)
{
    bench_mem[bench_m(a)] = (uint8_t)(v >> 8);
    bench_mem[bench_m(a + 1)] = (uint8_t)v;
}
void m68k_write_memory_32(unsigned int a, unsigned int v)
{
    m68k_write_memory_16(a, v >> 16);
    m68k_write_memory_16(a + 2, v);
}
int vdp_int_ack_callback(int) { return -1; }

static bool bench_load(const char* path)
{
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    size_t n = std::fread(bench_mem, 1, 0x400000, f);
    std::fclose(f);
    // A file of 512 bytes or less is refused; bytes past 4 MB are not read.
    return n > 0x200;
}

int main(int argc, char** argv)
{
    const char* prog = M68KBENCH_PROG;
    int frames = 3000;
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::atoi(argv[++i]);
        else prog = argv[i];
    }
    if (!bench_load(prog)) {
        std::fprintf(stderr, "m68kbench: cannot read %s\n", prog);
        return 1;
    }
    m68k_set_cpu_type(1);
    // The program must be loaded by now, since a 68000 reset takes its stack pointer and start
    // address from the first eight bytes.
    m68k_pulse_reset();

    long long cycles = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; f++) {
        for (int line = 0; line < 262; line++) {
            cycles += m68k_execute(487);
            if (line == 224) m68k_set_irq(6);
        }
    }
    auto t1 = std::chrono::steady_clock::now();
    double s = std::chrono::duration<double>(t1 - t0).count();
    uint32_t loops = m68k_read_memory_32(0xFF000A), irqs = m68k_read_memory_32(0xFF000E);
    std::printf("m68kbench: %d frames, %lld cycles in %.3f s: %.1f million 68000 cycles per second "
                "(%.1f x the console's 7.67 MHz); %u main loops, %u interrupts\n",
                frames, cycles, s, cycles / s / 1e6, cycles / s / 7670453.0, loops, irqs);
    // Succeeds only when the program counted exactly one interrupt per frame, so a lost or
    // repeated one fails the run.
    return irqs == (uint32_t)frames ? 0 : 1;
}
