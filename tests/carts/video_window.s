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
        PICTURE_START regs

| Plane A: patterns 1-8 along the diagonals in palette 1, every other pair of cells mirrored.
        NAMES_BEGIN PLANE_A
        move.w  d5,d0
        mulu.w  #3,d0
        add.w   d6,d0
        andi.w  #7,d0
        addq.w  #1,d0
        ori.w   #0x2000,d0
        btst    #2,d6
        beq.s   3f
        ori.w   #0x0800,d0
3:      NAMES_END

| Plane B: patterns 9-12 in palette 2.
        NAMES_BEGIN PLANE_B
        move.w  d5,d0
        add.w   d6,d0
        andi.w  #3,d0
        addi.w  #0x4009,d0
        NAMES_END

| Window: 28 rows of 64 entries (40-cell rows are 128 bytes); two-cell column k of row r
| shows pattern 13 + ((k + r) & 3) in palette 3, upside down from column 4 to 7 of every
| eight.
        NAMES_BEGIN WINDOW
        move.w  d6,d0
        lsr.w   #1,d0
        move.w  d0,d1
        add.w   d5,d0
        andi.w  #3,d0
        addi.w  #0x600D,d0
        btst    #2,d1
        beq.s   3f
        ori.w   #0x1000,d0
3:      NAMES_END rows=28

        PLANES_SCROLL HSCROLL, 27, 3, 3, 0  | plane A 27 pixels right, 3 lines up; B 3 right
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

| Whole-screen scroll, 40 cells wide, the horizontal scroll table at 0xFC00, the window at
| 0xB000 (its registers 17 and 18 are rewritten in every frame).
regs:
        PICTURE_REGS window=0x2C

        CART_END
