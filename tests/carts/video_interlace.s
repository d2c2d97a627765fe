| Picture cartridge: interlace mode 2. Planes, window and sprites are made of 8 x 16 cells
| (pattern pairs), each field showing every other pixel row of them. Plane A (palette 1,
| pairs 1-8, some mirrored, some upside down, some with priority) scrolls by 21 pixels across
| and 10 rows down; plane B (palette 2, pairs 9-10) lies behind it; the window covers the
| top 16 lines (pairs 11-12, palette 3). Four sprites of 2 x 2 to 4 x 4 cells, flipped in
| every way, use double-resolution positions. In every V-blank the backdrop colour follows
| the odd-frame status bit: red after an odd field, green after an even one.
        .include "cart.inc"
        .include "video.inc"
        CART_VECTORS
        CART_HEADER "VIDEO INTERLACE"

        .equ    PLANE_A, 0xC000
        .equ    PLANE_B, 0xE000
        .equ    WINDOW, 0xB000
        .equ    SPRITES, 0xF000
        .equ    HSCROLL, 0xFC00

start:
        PICTURE_START regs, 2, 24       | pairs 1-12: patterns 2-25

| Plane A: pair 1 + ((column + row) & 7), palette 1; mirrored when column & 2, upside down
| when row & 1, with priority when column & 4.
        NAMES_BEGIN PLANE_A
        move.w  d5,d0
        add.w   d6,d0
        andi.w  #7,d0
        addi.w  #0x2001,d0
        btst    #1,d6
        beq.s   3f
        ori.w   #0x0800,d0
3:      btst    #0,d5
        beq.s   4f
        ori.w   #0x1000,d0
4:      btst    #2,d6
        beq.s   5f
        ori.w   #0x8000,d0
5:      NAMES_END

| Plane B: pairs 9 and 10 alternating, palette 2.
        move.w  #PLANE_B,d0
        bsr     vram_at
        move.w  #64*32-1,d5
        move.w  #0x4009,d0
1:      move.w  d0,VDP_DATA
        eori.w  #0x0003,d0              | 9 <-> 10
        dbra    d5,1b

| Window: two rows of pairs 11 and 12 by two-cell column, palette 3.
        move.w  #WINDOW,d0
        bsr     vram_at
        moveq   #0,d6
1:      move.w  d6,d0
        lsr.w   #1,d0
        andi.w  #1,d0
        addi.w  #0x600B,d0
        move.w  d0,VDP_DATA
        addq.w  #1,d6
        cmpi.w  #128,d6
        bne.s   1b

        PLANES_SCROLL HSCROLL, 21, 0, 10, 0 | plane A 21 pixels right, 10 pixel rows (5 lines) up
        VRAM_W  SPRITES
        lea     sprites(pc),a0
        moveq   #16,d2
        bsr     copy_words
        VDP_REG 1, 0x44                 | display on

frame:
        WAIT_VBLANK
        move.w  #0x00E0,d1              | green
        btst    #4,VDP_CTRL+1
        beq.s   1f
        move.w  #0x000E,d1              | red
1:      CRAM_W  0
        move.w  d1,VDP_DATA
        WAIT_PICTURE
        bra.s   frame

        VIDEO_ROUTINES

trap_default:
        bra.s   trap_default

| Entries 0-3 (y, size and link, attribute, x); y in double-resolution rows, (line + 128) x 2.
sprites:
        .word   (128+40)*2, 0x0501, 0x0001, 128+40          | 2 x 2, pairs 1-4, palette 0
        .word   (128+60)*2, 0x0902, 0x3003, 128+100         | 3 x 2, upside down, palette 1
        .word   (128+100)*2, 0x0603, 0xD805, 128+180        | 2 x 3, both flips, palette 2, priority
        .word   (128+150)*2+1, 0x0F00, 0x6001, 128+250      | 4 x 4, palette 3

| Whole-screen scroll, 40 cells wide in interlace mode 2, the horizontal scroll table at
| 0xFC00, the window at 0xB000 over lines 0-15.
regs:
        PICTURE_REGS mode4=0x87, window=0x2C, window_v=0x02

        CART_END
