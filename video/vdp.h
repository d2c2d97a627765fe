// The video display processor's interface: its ports, and the globals that the frame
// scheduler and the interrupt acknowledge share with it. Its inside (memories, command state,
// derived register values, counter tables) is video/vdpint.h.
#ifndef TRALVIN_VDP_H
#define TRALVIN_VDP_H

#include <cstdint>

extern uint8_t reg[0x20];       // VDP registers
extern uint16_t status;         // status word
extern int v_counter;           // current line 0-261, set by the scheduler
extern int frame_end;           // active lines: 224 or 240
extern int counter;             // H-interrupt line counter (scheduler's)
extern int hint_pending;
extern int vint_pending;
extern int im2_flag;            // interlace mode 2

void vdp_init(void);
void vdp_reset(void);
void vdp_shutdown(void);
void vdp_data_w(uint16_t data);
void vdp_ctrl_w(uint16_t data);
uint16_t vdp_data_r(void);
uint16_t vdp_ctrl_r(void);
uint16_t vdp_hvc_r(void);
void vdp_test_w(uint16_t data);

// Defined by whoever links the video library: the machine in core/memvdp.cpp; the VDP tests
// in tests/video/vdp_fixture.cpp, the benchmark in tools/vdpbench/vdpbench.cpp. The word that
// a 68000-bus DMA reads at a 24-bit even address.
uint16_t vdp_dma_r(uint32_t address);

#endif
