// The VDP's inside, shared by video/ and its tests only: video, colour and scroll memory, the
// command state, the values derived from the registers and the H/V counter tables.
#ifndef TRALVIN_VDPINT_H
#define TRALVIN_VDPINT_H

#include <array>
#include <cstdint>

#include "video/vdp.h"

// ---- The VDP's memories and command state, read by the renderer (and by tests) ----

extern uint8_t vram[0x10000];  // 68000 byte order: word at even a = vram[a] << 8 | vram[a + 1]
extern uint16_t cram[0x40];    // 9-bit colours: red bits 6-8, green 3-5, blue 0-2
extern uint16_t vsram[0x40];   // entries 2k / 2k + 1: plane A / B scroll of two-cell column k
extern uint8_t sat[0x400];     // sprite-table cache, as written through the data port

// The VRAM word at address a (bit 0 ignored), high byte at the even address.
inline uint16_t vdp_vram_word(unsigned a)
{
    a &= 0xFFFE;
    return static_cast<uint16_t>(vram[a] << 8 | vram[a + 1]);
}

extern uint16_t addr;        // access address, wraps at 16 bits
extern uint16_t addr_latch;  // address bits 14-15 of the last command's second word
extern uint8_t code;         // access code CD5-CD0
extern uint8_t pending;      // 1 between the two words of a command
extern int dma_fill;         // 1 while a fill waits for its data word

// Values derived from the registers.
extern uint16_t ntab, ntbb, ntwb;  // name tables of plane A, plane B and the window
extern uint16_t satb;              // sprite attribute table
extern uint16_t sat_base_mask, sat_addr_mask;
extern uint16_t hscb;                // horizontal-scroll table
extern uint8_t border;               // backdrop colour-RAM entry
extern uint8_t playfield_shift;      // name-table row stride as a shift
extern uint8_t playfield_col_mask;   // plane width in cells - 1
extern uint32_t y_mask;              // mask of a cell row's byte offset
extern uint16_t playfield_row_mask;  // plane height in pixels - 1

// Patterns changed since the renderer's pattern cache last caught up.
extern uint8_t bg_name_dirty[0x800];  // per pattern: bit r = pixel row r changed
extern uint16_t bg_name_list[0x800];  // each dirty pattern once, in order of first change
extern uint16_t bg_list_index;

// Palette update that the renderer installs for the frame buffer's depth (null when the
// frame buffer is not remapped): slot of the live pixel table, 9-bit colour.
extern void (*color_update)(int index, uint16_t colour);

// H/V counter tables: line -> V counter, 68000 cycle in the line -> H counter.
extern const std::array<uint8_t, 262> vc28;
extern const std::array<uint8_t, 488> cycle2hc32;
extern const std::array<uint8_t, 488> cycle2hc40;

void vdp_reg_w(unsigned int r, unsigned int d);
void dma_vbus(void);
void dma_copy(void);

#endif
