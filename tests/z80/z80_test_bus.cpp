// The Z80 core's bus functions on a flat test memory: every access through them is counted, and
// a test may hook memory writes and the ports.
#include "tests/z80/z80_test_bus.h"

#include <cstring>

#include "z80/z80.h"

uint8_t tbus_mem[65536];
unsigned tbus_reads, tbus_writes;
void (*tbus_write_hook)(unsigned address, unsigned data);
unsigned (*tbus_port_read_hook)(unsigned port);
void (*tbus_port_write_hook)(unsigned port, unsigned data);

void tbus_clear(void) {
    std::memset(tbus_mem, 0, sizeof tbus_mem);
    tbus_reads = tbus_writes = 0;
    tbus_write_hook = nullptr;
    tbus_port_read_hook = nullptr;
    tbus_port_write_hook = nullptr;
    z80_map_read(0x0000, 0x10000, nullptr);
}

void tbus_map_alternate_pages(void) {
    for (unsigned a = 0; a < 0x10000; a += 2 * Z80_PAGE_SIZE)
        z80_map_read(a, Z80_PAGE_SIZE, tbus_mem + a);
}

unsigned int cpu_readmem16(unsigned int address) {
    tbus_reads++;
    return tbus_mem[address & 0xFFFF];
}

void cpu_writemem16(unsigned int address, unsigned int data) {
    tbus_writes++;
    tbus_mem[address & 0xFFFF] = (uint8_t)data;
    if (tbus_write_hook) tbus_write_hook(address, data);
}

unsigned int cpu_readport16(unsigned int port) {
    return tbus_port_read_hook ? tbus_port_read_hook(port) : 0xFF;
}

void cpu_writeport16(unsigned int port, unsigned int data) {
    if (tbus_port_write_hook) tbus_port_write_hook(port, data);
}
