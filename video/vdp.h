// The video display processor's interface: its ports, and the globals that the frame
// scheduler and the interrupt acknowledge share with it. Its inside (memories, command state,
// derived register values, counter tables) is video/vdpint.h.
#ifndef TRALVIN_VDP_H
#define TRALVIN_VDP_H

#include <cstdint>

extern uint8_t reg[0x20];  // VDP registers
extern uint16_t status;    // status word: the VDP_STATUS_ bits below
extern int v_counter;      // current line 0-261, set by the scheduler
extern int frame_end;      // active lines: 224 or 240
extern int counter;        // H-interrupt line counter (scheduler's)
extern int hint_pending;   // a level-4 (H) interrupt raised and not yet acknowledged
extern int vint_pending;   // a level-6 (V) interrupt raised and not yet acknowledged
extern int im2_flag;       // interlace mode 2

// The status word's bits. The port shows bits 0-9 of `status` without the sprite overflow,
// and bits 10, 11 and 14 always read 1; no bit shows a DMA, a full FIFO or a PAL console.
enum : uint16_t {
    VDP_STATUS_FIFO_EMPTY = 0x200,       // set by every status read; only a reset clears it
    VDP_STATUS_VINT_PENDING = 0x80,      // set with V-blank; the level-6 acknowledge clears it
    VDP_STATUS_SPRITE_OVERFLOW = 0x40,   // set by the sprite parse, never seen at the port
    VDP_STATUS_SPRITE_COLLISION = 0x20,  // cleared by every status read; nothing sets it
    VDP_STATUS_ODD_FRAME = 0x10,         // toggled at every frame start in interlace mode 2
    VDP_STATUS_VBLANK = 0x08,            // from line frame_end to the next frame start
    VDP_STATUS_HBLANK = 0x04,            // toggled by every status read
    VDP_STATUS_READ_MASK = 0x3FF & ~VDP_STATUS_SPRITE_OVERFLOW,
    VDP_STATUS_ALWAYS_ONE = 0x4C00,
};

// Register 12 bit 0: 40-cell lines (320 pixels) instead of 32-cell lines (256).
static inline bool vdp_h40(void) { return reg[12] & 1; }

// Nothing to set up: the VDP needs no heap memory.
void vdp_init(void);
// The power-on state: memories, registers, command and status cleared, a 256 x 224 viewport.
void vdp_reset(void);
// Nothing to release.
void vdp_shutdown(void);
// Stores the word at the access address, steps it, runs an armed fill; cancels a pending command.
void vdp_data_w(uint16_t data);
// A register write or one word of a command; the second may start a DMA (a fill waits for data).
void vdp_ctrl_w(uint16_t data);
// The word at the access address (0 without a read code); steps it, cancels a pending command.
uint16_t vdp_data_r(void);
// The status word; cancels a pending command, clears sprite collision, sets FIFO empty, toggles H-blank.
uint16_t vdp_ctrl_r(void);
// V counter << 8 | H counter, from the current line and the 68000's cycles into it; no side effect.
uint16_t vdp_hvc_r(void);
// The test register: ignored.
void vdp_test_w(uint16_t data);

// Defined by whoever links the video library: the machine in core/memvdp.cpp; the VDP tests
// in tests/video/vdp_fixture.cpp, the benchmark in tools/vdpbench/vdpbench.cpp. The word that
// a 68000-bus DMA reads at a 24-bit even address.
uint16_t vdp_dma_r(uint32_t address);

#endif
