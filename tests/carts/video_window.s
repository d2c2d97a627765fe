| Picture cartridge: the window over a finely scrolled plane A, split four ways in one frame.
| Lines 0-23 are window from the top (register 18); lines 24-111 show it on the left (five
| two-cell columns, register 17), lines 112-199 on the right (from column 11) and lines from
| 200 on are window again from the bottom, the registers being rewritten as the beam passes.
| Plane A scrolls by 27 pixels across and 3 down, plane B by 3 across, so the window's
| column edges fall inside plane A's cells; neighbouring window columns and rows differ.
        .include "cart.inc"
        .include "video.inc"
        CART_VECTORS
        CART_HEADER "VIDEO WINDOW"

        .equ    PLANE_A, 0xC000
        .equ    PLANE_B, 0xE000
        .equ    WINDOW, 0xB000
        .equ    HSCROLL, 0xFC00

start:
        move.w  #0x2700,sr
        lea     regs(pc),a0
        bsr     vdp_setup
        bsr     palette_setup
        moveq   #1,d2
        moveq   #16,d3
        bsr     pattern_setup

| Plane A: patterns 1-8 along the diagonals in palette 1, every other pair of cells mirrored.
        move.w  #PLANE_A,d0
        bsr     vram_at
        moveq   #0,d5                   | row
1:      moveq   #0,d6                   | column
2:      move.w  d5,d0
        mulu.w  #3,d0
        add.w   d6,d0
        andi.w  #7,d0
        addq.w  #1,d0
        ori.w   #0x2000,d0
        btst    #2,d6
        beq.s   3f
        ori.w   #0x0800,d0
3:      move.w  d0,VDP_DATA
        addq.w  #1,d6
        cmpi.w  #64,d6
        bne.s   2b
        addq.w  #1,d5
        cmpi.w  #32,d5
        bne.s   1b

| Plane B: patterns 9-12 in palette 2.
        move.w  #PLANE_B,d0
        bsr     vram_at
        moveq   #0,d5
1:      moveq   #0,d6
2:      move.w  d5,d0
        add.w   d6,d0
        andi.w  #3,d0
        addi.w  #0x4009,d0
        move.w  d0,VDP_DATA
        addq.w  #1,d6
        cmpi.w  #64,d6
        bne.s   2b
        addq.w  #1,d5
        cmpi.w  #32,d5
        bne.s   1b

| Window: 28 rows of 64 entries (40-cell rows are 128 bytes); two-cell column k of row r
| shows pattern 13 + ((k + r) & 3) in palette 3, upside down from column 4 to 7 of every
| eight.
        move.w  #WINDOW,d0
        bsr     vram_at
        moveq   #0,d5
1:      moveq   #0,d6
2:      move.w  d6,d0
        lsr.w   #1,d0
        move.w  d0,d1
        add.w   d5,d0
        andi.w  #3,d0
        addi.w  #0x600D,d0
        btst    #2,d1
        beq.s   3f
        ori.w   #0x1000,d0
3:      move.w  d0,VDP_DATA
        addq.w  #1,d6
        cmpi.w  #64,d6
        bne.s   2b
        addq.w  #1,d5
        cmpi.w  #28,d5
        bne.s   1b

        VRAM_W  HSCROLL
        move.w  #27,VDP_DATA            | plane A: 27 pixels to the right
        move.w  #3,VDP_DATA             | plane B: 3
        VSRAM_W 0
        move.w  #3,VDP_DATA             | plane A: 3 lines up
        move.w  #0,VDP_DATA
        VDP_REG 1, 0x44                 | display on

frame:
        WAIT_VBLANK
        VDP_REG 18, 0x03                | lines 0-23 window from the top
        VDP_REG 17, 0x05                | then window on the left: columns 0-4
        WAIT_PICTURE
        WAIT_LINE 112
        VDP_REG 17, 0x8B                | window on the right: columns 11-19
        WAIT_LINE 168
        VDP_REG 18, 0x99                | lines from 200 on: window from the bottom
        bra     frame

        VIDEO_ROUTINES

trap_default:
        bra.s   trap_default

regs:
        .word   0x8004                  | no H-interrupt
        .word   0x8104                  | display off while the memories are filled, mode 5
        .word   0x8230                  | plane A at 0xC000
        .word   0x832C                  | window at 0xB000
        .word   0x8407                  | plane B at 0xE000
        .word   0x8578                  | sprites at 0xF000
        .word   0x8700                  | backdrop: entry 0
        .word   0x8B00                  | whole-screen scroll
        .word   0x8C81                  | 40 cells wide
        .word   0x8D3F                  | horizontal scroll table at 0xFC00
        .word   0x8F02                  | address step 2
        .word   0x9001                  | 64 x 32 cell planes
        .word   0x9100
        .word   0x9200
        .word   0

        .balign 1024, 0
