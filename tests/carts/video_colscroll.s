| Picture cartridge: both planes with a vertical scroll of their own in every two-cell column
| and a horizontal scroll of their own on every line, all moving from frame to frame. In frame
| f plane A's column k is f + 6k lines up and plane B's 4k - f; plane A's line n is f + n
| pixels to the right and plane B's -2f - n / 2, so most lines start with a partial column.
| The scroll tables are rewritten in every V-blank.
        .include "cart.inc"
        .include "video.inc"
        CART_VECTORS
        CART_HEADER "VIDEO COLUMN SCROLL"

        .equ    PLANE_A, 0xC000
        .equ    PLANE_B, 0xE000
        .equ    HSCROLL, 0xF800

start:
        PICTURE_START regs

| Plane A: patterns 1-8 in palette 1, plane B: patterns 9-16 in palette 2, each cell's
| pattern and flips following its row and column so that no two neighbours look alike.
        move.w  #PLANE_A,d0
        move.w  #0x2001,d7
        bsr     fill_plane
        move.w  #PLANE_B,d0
        move.w  #0x4009,d7
        bsr     fill_plane
        VDP_REG 1, 0x44                 | display on

        moveq   #0,d7                   | frame
frame:
        WAIT_VBLANK
        VSRAM_W 0
        move.w  d7,d0                   | plane A, column 0
        moveq   #0,d1
        sub.w   d7,d1                   | plane B, column 0
        moveq   #19,d2
1:      move.w  d0,VDP_DATA
        move.w  d1,VDP_DATA
        addq.w  #6,d0
        addq.w  #4,d1
        dbra    d2,1b

        VRAM_W  HSCROLL
        lea     VDP_DATA,a1
        move.w  d7,d0                   | plane A, line 0
        moveq   #0,d1
        sub.w   d7,d1
        sub.w   d7,d1                   | plane B, line 0
        moveq   #0,d3                   | line
        move.w  #223,d2
2:      move.w  d0,(a1)
        move.w  d1,(a1)
        addq.w  #1,d0
        btst    #0,d3
        beq.s   3f
        subq.w  #1,d1
3:      addq.w  #1,d3
        dbra    d2,2b

        addq.w  #1,d7
        WAIT_PICTURE
        bra     frame

| d0: a 64 x 32 name table; d7: the entry of its first cell (palette and pattern). Cell
| (column c, row r) takes pattern + ((c + 3r) & 7), mirrored when c & 2, upside down when
| r & 2.
fill_plane:
        NAMES_BEGIN
        move.w  d5,d0
        mulu.w  #3,d0
        add.w   d6,d0
        andi.w  #7,d0
        add.w   d7,d0
        btst    #1,d6
        beq.s   3f
        ori.w   #0x0800,d0
3:      btst    #1,d5
        beq.s   4f
        ori.w   #0x1000,d0
4:      NAMES_END
        rts

        VIDEO_ROUTINES

trap_default:
        bra.s   trap_default

| Vertical scroll per two-cell column and horizontal per line, 40 cells wide, the horizontal
| scroll table at 0xF800.
regs:
        PICTURE_REGS scroll=0x07, hscroll=0x3E

        CART_END
