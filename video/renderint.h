// The scanline renderer's inside, shared by video/ and its tests only: pixel and colour
// tables, the layer merge tables, the pattern cache, the planes and window, the sprites.
#ifndef TRALVIN_RENDERINT_H
#define TRALVIN_RENDERINT_H

#include <cstdint>

#include "video/render.h"

// ---- Pixel output: colour tables, live pixel tables, palette updates ----

// [0 shadow, 1 normal, 2 highlight][9-bit colour]
extern uint8_t pixel_8_lut[3][512];
extern uint16_t pixel_15_lut[3][512];
extern uint32_t pixel_32_lut[3][512];

// Indexed by the merged pixel: bits 0-5 colour-RAM entry, bits 6-7 intensity.
extern uint8_t pixel_8[256];
extern uint16_t pixel_15[256];
extern uint16_t pixel_16[256];
extern uint32_t pixel_32[256];

void color_update_8(int index, uint16_t colour);
void color_update_15(int index, uint16_t colour);
void color_update_16(int index, uint16_t colour);
void color_update_32(int index, uint16_t colour);

// Rewrites the live pixel table from colour RAM: entries 0-63, then the backdrop slots.
void render_palette_refresh(void);

void remap_8(const uint8_t* src, uint8_t* dst, const uint8_t* table, int length);
void remap_16(const uint8_t* src, uint8_t* dst, const uint16_t* table, int length);
void remap_32(const uint8_t* src, uint8_t* dst, const uint32_t* table, int length);

// ---- Layer merge tables ----

// 0 planes, 1 sprites; with shadow/highlight 2 planes, 3 sprites, 4 planes against sprites.
// Indexed by high byte << 8 | low byte.
extern uint8_t* lut[5];

uint8_t make_lut_bg(int high, int low);
uint8_t make_lut_obj(int high, int low);
uint8_t make_lut_bg_ste(int high, int low);
uint8_t make_lut_obj_ste(int high, int low);
uint8_t make_lut_bgobj_ste(int high, int low);

void merge(const uint8_t* low, const uint8_t* high, uint8_t* dst, const uint8_t* table, int length);

// The five tables' rules on whole lines, computed without the tables: same order as lut, same
// arguments as merge. merge_line is the build's widest form (SSE2 where the host has it), which
// draws the picture; merge_line_plain computes in the byte lanes of 64-bit words.
typedef void (*merge_line_fn)(const uint8_t* low, const uint8_t* high, uint8_t* dst, int length);
extern const merge_line_fn merge_line[5];
extern const merge_line_fn merge_line_plain[5];

// ---- Pattern cache, planes and window ----

// Four copies (as stored, mirrored left-right, top-bottom, both) of all 2048 patterns, one
// byte per pixel: flip << 17 | pattern << 6 | row << 3 | column.
extern uint8_t bg_pattern_cache[0x80000];

struct clip_span {
    uint8_t start_col, end_col, enable;  // two-cell columns start_col .. end_col - 1
};
extern clip_span clip[2];  // 0 plane A, 1 window

// Line buffers: screen pixel x at index 32 + x.
extern uint8_t nta_buf[1024], ntb_buf[1024], bg_buf[1024], obj_buf[1024], tmp_buf[1024];

void update_bg_pattern_cache(void);
void make_bg_pattern_cache(void);
void get_hscroll(int line, uint16_t* scroll_a, uint16_t* scroll_b);
void window_clip(int line);
void render_ntx(int plane, int line, uint8_t* buf);
void render_ntx_vs(int plane, int line, uint8_t* buf);
void render_ntx_im2(int plane, int line, uint8_t* buf);
void render_ntw(int line, uint8_t* buf);
void render_ntw_im2(int line, uint8_t* buf);

// ---- Sprites ----

struct object_entry {
    uint16_t ypos;  // vertical position word as cached
    uint16_t xpos;  // horizontal position word
    uint16_t attr;  // attribute word
    uint8_t size;   // size byte
};
extern object_entry object_info[20];
// Set by the VDP when the sprite-table cache, the cell mode (the walk's length and the cache's
// size) or interlace mode 2 changes: the link list is walked again before the next line's
// sprites are listed.
extern uint8_t sprite_links_dirty;
extern uint8_t object_index_count;
extern uint8_t name_lut[1024];

void make_name_lut(void);
// Draws the listed sprites into buf by table 1's rule, or with ste by table 3's.
void render_obj(int line, uint8_t* buf, bool ste);
void render_obj_im2(int line, uint8_t* buf, bool ste);

#endif
