// A flat 64 KB memory and hookable ports standing in for the console's Z80 bus in the Z80
// core's tests.
#ifndef TRALVIN_TESTS_Z80_TEST_BUS_H
#define TRALVIN_TESTS_Z80_TEST_BUS_H

#include <cstdint>

extern uint8_t tbus_mem[65536];
extern unsigned tbus_reads, tbus_writes;  // memory accesses since tbus_clear
// Optional hooks; a null hook leaves the default (memory write, port reads 0xFF, writes ignored).
extern void (*tbus_write_hook)(unsigned address, unsigned data);
extern unsigned (*tbus_port_read_hook)(unsigned port);
extern void (*tbus_port_write_hook)(unsigned port, unsigned data);

void tbus_clear(void);  // zero memory, counters and hooks

#endif
