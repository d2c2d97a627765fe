// A flat 64 KB memory and hookable ports standing in for the console's Z80 bus in the Z80
// core's tests, optionally also handed to the core for direct reads.
#ifndef TRALVIN_TESTS_Z80_TEST_BUS_H
#define TRALVIN_TESTS_Z80_TEST_BUS_H

#include <cstdint>

extern uint8_t tbus_mem[65536];
extern unsigned tbus_reads, tbus_writes;  // memory accesses since tbus_clear
// Optional hooks; a null hook leaves the default (memory write, port reads 0xFF, writes ignored).
extern void (*tbus_write_hook)(unsigned address, unsigned data);
extern unsigned (*tbus_port_read_hook)(unsigned port);
extern void (*tbus_port_write_hook)(unsigned port, unsigned data);

void tbus_clear(void);  // zero memory, counters and hooks; every page reads through the bus

// Maps every other page of Z80_PAGE_SIZE bytes (the first, the third, ...) onto tbus_mem for
// the core's direct reads, so that a program runs over both ways of reading and over every
// kind of page crossing. Writes still land in tbus_mem, so both ways read the same bytes.
void tbus_map_alternate_pages(void);

#endif
