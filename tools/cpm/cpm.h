// A CP/M machine just large enough for the Z80 instruction exercisers: a .COM program at
// 0x100 of a flat 64 KB memory, console output through BDOS functions 2 and 9, and the exit.
// The Z80 test and the Z80 benchmark both run their programs on it.
#ifndef TRALVIN_TOOLS_CPM_H
#define TRALVIN_TOOLS_CPM_H

#include <cstdint>
#include <string>

struct cpm_machine {
    uint8_t* mem;         // the Z80's 64 KB, owned by the caller's bus
    std::string console;  // what the program printed so far
    bool finished;        // the program jumped to 0 (its exit)
};

// Loads the program file at 0x100 of m->mem (the rest of memory as the caller left it) and
// puts the two stubs in place: CALL 5 reaches 0xFE00, which signals with OUT (0),A and
// returns; a jump to 0 signals with OUT (1),A and halts. false when the file cannot be
// read or is empty.
bool cpm_load(cpm_machine* m, const char* path);

// The stubs' port write: port 1 ends the program (and the Z80's time slice), port 0 carries
// out the BDOS call named by C (2: the character in E; 9: the text at DE up to '$').
void cpm_port_write(cpm_machine* m, unsigned port);

#endif
