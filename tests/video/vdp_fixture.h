// Test support for the VDP suites: doubles of the 68000 and machine calls that the video
// library makes, a frame buffer, port helpers that set scenes up as a program would, and PNG
// output of the rendered picture.
#ifndef TRALVIN_TESTS_VDP_FIXTURE_H
#define TRALVIN_TESTS_VDP_FIXTURE_H

#include <cstdint>
#include <string>
#include <vector>

#include "video/renderint.h"
#include "video/vdpint.h"

// What the doubles saw and what they answer.
extern std::vector<unsigned> irq_calls;         // levels passed to m68k_set_irq
extern std::vector<uint16_t> irq_regs_at_call;  // reg[0] << 8 | reg[1] when each call came
extern int cycles_run_value;                    // m68k_cycles_run's answer
extern std::vector<uint32_t> dma_reads;         // addresses passed to vdp_dma_r
uint16_t dma_word(uint32_t address);            // the double's 68000-space contents

// Frame buffer of the front end's shape: 1024 x 512, pitch 2048.
extern uint8_t test_fb[1024 * 512 * 4];

// Power-on state as the machine sets it up: frame buffer, pixfmt 7, render_init, resets.
void vdp_power_on(int depth = 16, int remap = 1);

// Port-level helpers, as a 68000 program drives the chip.
void set_reg(unsigned r, unsigned v);
void vram_write_at(uint16_t a);
void cram_write_at(uint16_t a);
void vsram_write_at(uint16_t a);
void write_vram(uint16_t a, const std::vector<uint16_t>& words);
void write_cram(unsigned entry, uint16_t bus_colour);
void write_vsram(unsigned entry, uint16_t v);
// DMA set-up: display and DMA enable, auto-increment, length (registers 19-20) and source
// (registers 21-23, whose bits 6-7 choose bus transfer, fill or copy); then a command whose
// second word sets CD5 (cd is the access code without it) starts the transfer or arms the fill.
void dma_setup(unsigned length, unsigned r21, unsigned r22, unsigned r23, unsigned inc);
void dma_command(unsigned cd, uint16_t a);
// A 4-bit pattern from eight rows of eight hex digits.
void write_pattern(unsigned n, const char* const rows[8]);
// Patterns the scenes share: an F in colour 3, which no flip leaves alike, and a gradient
// whose every row starts one colour further on.
extern const char* const glyph_f_rows[8];
extern const char* const gradient_rows[8];
void fill_pattern(unsigned n, unsigned colour);
void write_sprite(unsigned k, int x, int y, unsigned hcells, unsigned vcells, unsigned link,
                  uint16_t attr);

// Runs the frame scheduler's renderer calls for one line: its sprite list, then the line (a
// whole frame is render_frame of the renderer).
void render_one(int line);

// 9-bit colour of a bus colour, and the frame-buffer pixel of picture (x, line).
uint16_t colour9(uint16_t bus_colour);
uint16_t fb_pixel16(int x, int line);
// RGB565 of a 9-bit colour at intensity 0 shadow, 1 normal, 2 highlight.
uint16_t rgb565(uint16_t c9, int intensity = 1);

// Writes the visible picture (RGB565 frame buffer) as a PNG in the build tree; returns the path.
std::string write_png(const std::string& name);

#endif
