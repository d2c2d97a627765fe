| Picture cartridge: shadow/highlight. Plane B has priority in its top half, plane A in its
| left half, so the four quarters of the screen hold every pair of plane priorities; both
| planes are half transparent and plane B sits 4 pixels to the right, so the backdrop shows
| too. Over them an eight by eight grid of 16 x 16 sprites of eight kinds, each row shifted
| by three columns so that every kind lands in every quarter: the highlight and the shadow
| operators (colours 14 and 15 of palette 3) at both priorities, colour 14 of palette 1, and
| ordinary patterned sprites (palette 0 low, palette 2 high, palette 3 low and mirrored, whose
| diagonal is the shadow operator). First in the list, two overlapping pairs: an operator
| before an ordinary sprite, and an ordinary sprite before an operator.
        .include "cart.inc"
        .include "video.inc"
        CART_VECTORS
        CART_HEADER "VIDEO SHADOW HIGHLIGHT"

        .equ    PLANE_A, 0xC000
        .equ    PLANE_B, 0xE000
        .equ    SPRITES, 0xF000
        .equ    HSCROLL, 0xFC00
        .equ    SOLID14, 32             | four patterns of colour 14
        .equ    SOLID15, 36             | four patterns of colour 15

start:
        PICTURE_START regs
        move.w  #SOLID14*32,d0
        bsr     vram_at
        moveq   #4,d2
        moveq   #14,d3
        bsr     solid_setup
        moveq   #4,d2
        moveq   #15,d3
        bsr     solid_setup

| Plane A: patterns 1-8, palette 1, priority in cell columns 0-19.
        NAMES_BEGIN PLANE_A
        move.w  d5,d0
        add.w   d6,d0
        andi.w  #7,d0
        addi.w  #0x2001,d0
        cmpi.w  #20,d6
        bhs.s   3f
        ori.w   #0x8000,d0
3:      NAMES_END

| Plane B: patterns 9-16, palette 2, mirrored, priority in cell rows 0-13.
        NAMES_BEGIN PLANE_B
        move.w  d6,d0
        sub.w   d5,d0
        andi.w  #7,d0
        addi.w  #0x4809,d0
        cmpi.w  #14,d5
        bhs.s   3f
        ori.w   #0x8000,d0
3:      NAMES_END

        PLANES_SCROLL HSCROLL, 0, 4     | plane B: 4 pixels to the right

| The sprite table: the two overlapping pairs, then the grid.
        VRAM_W  SPRITES
        lea     pairs(pc),a0
        moveq   #16,d2
        bsr     copy_words
        moveq   #0,d5                   | grid row
        moveq   #5,d4                   | link of the next entry (the grid starts at entry 4)
1:      moveq   #0,d6                   | grid column
2:      move.w  d5,d0                   | y: 8 + 28 * row
        mulu.w  #28,d0
        addi.w  #128+8,d0
        move.w  d0,VDP_DATA
        move.w  d4,d0                   | size 2 x 2, link
        cmpi.w  #68,d0
        bne.s   3f
        moveq   #0,d0                   | the last entry ends the list
3:      ori.w   #0x0500,d0
        move.w  d0,VDP_DATA
        addq.w  #1,d4
        move.w  d5,d0                   | kind (column + 3 x row) & 7
        mulu.w  #3,d0
        add.w   d6,d0
        andi.w  #7,d0
        add.w   d0,d0
        lea     kinds(pc),a0
        move.w  (a0,d0.w),VDP_DATA
        move.w  d6,d0                   | x: 8 + 40 * column
        mulu.w  #40,d0
        addi.w  #128+8,d0
        move.w  d0,VDP_DATA
        addq.w  #1,d6
        cmpi.w  #8,d6
        bne.s   2b
        addq.w  #1,d5
        cmpi.w  #8,d5
        bne.s   1b
        VDP_REG 1, 0x44                 | display on

idle:
        bra.s   idle

        VIDEO_ROUTINES

trap_default:
        bra.s   trap_default

| Attribute words of the eight kinds of grid sprite.
kinds:
        .word   0x6000 + SOLID14        | highlight operator, low priority
        .word   0xE000 + SOLID14        | highlight operator, high priority
        .word   0x6000 + SOLID15        | shadow operator, low priority
        .word   0xE000 + SOLID15        | shadow operator, high priority
        .word   0x2000 + SOLID14        | colour 14 of palette 1: never shadowed
        .word   0x0001                  | patterns 1-4, palette 0, low priority
        .word   0xC005                  | patterns 5-8, palette 2, high priority
        .word   0x6809                  | patterns 9-12, palette 3, low priority, mirrored

| Entries 1-4 (y, size and link, attribute, x): an operator over an ordinary sprite that
| comes later in the list, and an ordinary sprite over an operator that comes later.
pairs:
        .word   128+60, 0x0501, 0xE000 + SOLID14, 128+60
        .word   128+64, 0x0502, 0x0001, 128+68
        .word   128+150, 0x0503, 0xC005, 128+220
        .word   128+154, 0x0504, 0x6000 + SOLID15, 128+228

| Whole-screen scroll, 40 cells wide with shadow/highlight, the horizontal scroll table at
| 0xFC00.
regs:
        PICTURE_REGS mode4=0x89

        CART_END
