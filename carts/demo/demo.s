| Tralvin demo cartridge (68000). A title drawn on plane A, a status bar in the window, a
| checkered plane B that scrolls with a per-band wave set from the H-interrupt, a ship sprite
| moved by the pad and eight orbiting balls (Start reverses them), and a Z80 sound driver
| playing FM, DAC and PSG.

        .equ    VDP_DATA, 0xC00000
        .equ    VDP_CTRL, 0xC00004
        .equ    PAD1_DATA, 0xA10003
        .equ    PAD1_CTRL, 0xA10009
        .equ    Z80_RAM, 0xA00000
        .equ    Z80_BUSREQ, 0xA11100
        .equ    Z80_RESET, 0xA11200

| Work RAM variables; the integration tests read some of them.
        .equ    player_x, 0xFF0000      | word: ship's screen x
        .equ    player_y, 0xFF0002      | word: ship's screen y
        .equ    frame, 0xFF0004         | word: V-interrupts taken
        .equ    pad, 0xFF0006           | byte: pressed buttons (0 up 1 down 2 right 3 left 4 A 5 B 6 C 7 Start)
        .equ    pad_prev, 0xFF0007      | byte: last frame's buttons
        .equ    band, 0xFF0008          | word: 8-line band of the screen being drawn
        .equ    scroll, 0xFF000A        | word: plane B's base horizontal scroll
        .equ    angle, 0xFF000C         | word: orbit angle 0-255
        .equ    orbit_dir, 0xFF000E     | word: +1 or -1
        .equ    hints, 0xFF0010         | word: H-interrupts taken

| VRAM layout
        .equ    PLANE_A, 0xC000
        .equ    WINDOW, 0xD000
        .equ    PLANE_B, 0xE000
        .equ    SPRITES, 0xF000
        .equ    HSCROLL, 0xFC00
        .equ    T_BG, 1                 | two background tiles
        .equ    T_QUAD, 16              | 16 quarter-block tiles of the big title
        .equ    T_FONT, 32              | font, white on clear (palette 0)
        .equ    T_SHIP, 64              | 2 x 2 cells
        .equ    T_BALL, 68
        .equ    T_BARFONT, 96           | font, white on the bar colour (palette 3)

        .text
        .long   0x00FFFE00, start, trap, trap, trap, trap, trap, trap
        .long   trap, trap, trap, trap
        .rept   12
        .long   trap
        .endr
        .long   trap, trap, trap, trap
        .long   hint, trap, vint, trap
        .rept   32
        .long   trap
        .endr

        .org    0x100
        .ascii  "SEGA GENESIS    "
        .ascii  "(C)TRAL 2026.DEC"
        .ascii  "TRALVIN DEMO                                    "
        .ascii  "TRALVIN DEMO                                    "
        .ascii  "GM 00000000-00"
        .word   0
        .ascii  "J               "
        .long   0x000000, rom_end - 1
        .long   0xFF0000, 0xFFFFFF
        .org    0x1F0
        .ascii  "JUE             "
        .org    0x200

start:
        move.w  #0x2700,sr
        move.w  VDP_CTRL,d0             | clear a half-written command
        lea     vdp_regs(pc),a0
        moveq   #vdp_regs_end-vdp_regs-1,d1
        lsr.w   #1,d1
1:      move.w  (a0)+,VDP_CTRL
        dbra    d1,1b

        moveq   #0,d0                   | clear all of VRAM
        bsr     set_vram_w
        move.w  #0x7FFF,d1
        moveq   #0,d2
1:      move.w  d2,VDP_DATA
        dbra    d1,1b

        move.l  #0xC0000000,VDP_CTRL    | colour RAM from address 0
        lea     palette(pc),a0
        moveq   #63,d1
1:      move.w  (a0)+,VDP_DATA
        dbra    d1,1b
        move.l  #0x40000010,VDP_CTRL    | both vertical scrolls 0
        move.l  #0,VDP_DATA

        bsr     build_tiles
        bsr     draw_plane_b
        bsr     draw_title
        bsr     draw_bar

        lea     0xFF0000,a0             | clear the variables
        moveq   #15,d1
1:      clr.l   (a0)+
        dbra    d1,1b
        move.w  #40,player_x
        move.w  #150,player_y
        move.w  #1,orbit_dir
        bsr     write_sprites

        move.b  #0x40,PAD1_CTRL         | TH of pad 1 is an output
        move.b  #0x40,PAD1_DATA
        bsr     load_z80

        move.w  #0x2000,sr              | both interrupts on
main_loop:
        bra.s   main_loop

| ---------------------------------------------------------------- interrupts

vint:
        movem.l d0-d7/a0-a6,-(sp)
        addq.w  #1,frame
        bsr     read_pad
        bsr     move_player
        move.b  pad,d0                  | Start pressed now and not before: reverse the orbit
        move.b  pad_prev,d1
        not.b   d1
        and.b   d1,d0
        bpl.s   1f
        neg.w   orbit_dir
1:      move.b  pad,pad_prev
        move.w  orbit_dir,d0
        add.w   d0,angle
        andi.w  #0xFF,angle
        bsr     write_sprites
        subq.w  #1,scroll
        clr.w   band
        bsr     band_scroll
        movem.l (sp)+,d0-d7/a0-a6
        rte

hint:
        movem.l d0-d2/a0,-(sp)
        addq.w  #1,hints
        addq.w  #1,band
        bsr     band_scroll
        movem.l (sp)+,d0-d2/a0
        rte

| Plane B's scroll for the current band: the base scroll plus a wave that moves with time.
band_scroll:
        move.w  band,d0
        move.w  frame,d1
        lsr.w   #1,d1
        add.w   d1,d0
        andi.w  #31,d0
        add.w   d0,d0
        lea     wave(pc),a0
        move.w  0(a0,d0.w),d1
        add.w   scroll,d1
        move.l  #0x7C020003,VDP_CTRL    | VRAM write at HSCROLL + 2 (plane B)
        move.w  d1,VDP_DATA
        rts

trap:
        rte

| ---------------------------------------------------------------- pad and game

| 3-button pad on port 1: TH high gives C B right left down up, TH low Start A; active low.
read_pad:
        lea     PAD1_DATA,a0
        move.b  #0x40,(a0)
        nop
        nop
        move.b  (a0),d0
        move.b  #0x00,(a0)
        nop
        nop
        move.b  (a0),d1
        move.b  #0x40,(a0)
        not.b   d0
        not.b   d1
        moveq   #0,d2
        move.b  d0,d2
        andi.b  #0x03,d2                | up, down
        btst    #3,d0
        beq.s   1f
        bset    #2,d2                   | right
1:      btst    #2,d0
        beq.s   1f
        bset    #3,d2                   | left
1:      btst    #4,d0
        beq.s   1f
        bset    #5,d2                   | B
1:      btst    #5,d0
        beq.s   1f
        bset    #6,d2                   | C
1:      btst    #4,d1
        beq.s   1f
        bset    #4,d2                   | A
1:      btst    #5,d1
        beq.s   1f
        bset    #7,d2                   | Start
1:      move.b  d2,pad
        rts

move_player:
        move.b  pad,d0
        move.w  player_x,d1
        move.w  player_y,d2
        btst    #2,d0
        beq.s   1f
        addq.w  #2,d1
1:      btst    #3,d0
        beq.s   1f
        subq.w  #2,d1
1:      btst    #0,d0
        beq.s   1f
        subq.w  #2,d2
1:      btst    #1,d0
        beq.s   1f
        addq.w  #2,d2
1:      tst.w   d1                      | keep the ship on the screen
        bge.s   1f
        moveq   #0,d1
1:      cmpi.w  #304,d1
        ble.s   1f
        move.w  #304,d1
1:      cmpi.w  #16,d2
        bge.s   1f
        moveq   #16,d2
1:      cmpi.w  #208,d2
        ble.s   1f
        move.w  #208,d2
1:      move.w  d1,player_x
        move.w  d2,player_y
        rts

| Sprite table: the ship first, then eight balls linked in a chain around (156, 136).
write_sprites:
        move.l  #0x70000003,VDP_CTRL    | VRAM write at SPRITES
        move.w  player_y,d0
        addi.w  #128,d0
        move.w  d0,VDP_DATA
        move.w  #0x0501,VDP_DATA        | 2 x 2 cells, next sprite 1
        move.w  #0x4000+T_SHIP,VDP_DATA | palette 2
        move.w  player_x,d0
        addi.w  #128,d0
        move.w  d0,VDP_DATA
        lea     sine(pc),a0
        moveq   #1,d3                   | sprite number
1:      move.w  angle,d0
        move.w  d3,d1
        lsl.w   #5,d1
        add.w   d1,d0                   | a = angle + 32 n
        move.w  d0,d1
        addi.w  #64,d1                  | cosine
        andi.w  #0xFF,d0
        andi.w  #0xFF,d1
        add.w   d0,d0
        add.w   d1,d1
        move.w  0(a0,d0.w),d4           | y offset
        move.w  0(a0,d1.w),d5           | x offset
        addi.w  #128+136,d4
        move.w  d4,VDP_DATA
        move.w  d3,d1
        addq.w  #1,d1
        cmpi.w  #9,d1
        bne.s   2f
        moveq   #0,d1                   | the last sprite ends the list
2:      move.w  d1,VDP_DATA
        move.w  #0x4000+T_BALL,VDP_DATA
        addi.w  #128+156,d5
        move.w  d5,VDP_DATA
        addq.w  #1,d3
        cmpi.w  #9,d3
        bne.s   1b
        rts

| ---------------------------------------------------------------- drawing

| d0.w = VRAM address: sets a VRAM write there.
set_vram_w:
        moveq   #0,d1
        move.w  d0,d1
        andi.w  #0x3FFF,d1
        ori.w   #0x4000,d1
        swap    d1
        move.w  d0,d2
        rol.w   #2,d2
        andi.w  #3,d2
        move.w  d2,d1
        move.l  d1,VDP_CTRL
        rts

build_tiles:
        move.w  #T_BG*32,d0
        bsr     set_vram_w
        lea     bg_tiles(pc),a0
        moveq   #15,d1
1:      move.l  (a0)+,VDP_DATA
        dbra    d1,1b

        move.w  #T_QUAD*32,d0           | tile q: its four 4x4 quarters set by q's bits
        bsr     set_vram_w
        moveq   #0,d0
1:      moveq   #0,d1
        btst    #3,d0
        beq.s   2f
        move.w  #0x1111,d1
2:      swap    d1
        btst    #2,d0
        beq.s   2f
        move.w  #0x1111,d1
2:      moveq   #3,d2
3:      move.l  d1,VDP_DATA
        dbra    d2,3b
        moveq   #0,d1
        btst    #1,d0
        beq.s   2f
        move.w  #0x2222,d1
2:      swap    d1
        btst    #0,d0
        beq.s   2f
        move.w  #0x2222,d1
2:      moveq   #3,d2
3:      move.l  d1,VDP_DATA
        dbra    d2,3b
        addq.w  #1,d0
        cmpi.w  #16,d0
        bne.s   1b

        move.w  #T_FONT*32,d0
        bsr     set_vram_w
        lea     font(pc),a0
        move.w  #font_end-font-1,d7
        moveq   #15,d5
        moveq   #0,d6
        bsr     expand_1bpp

        move.w  #T_BARFONT*32,d0
        bsr     set_vram_w
        lea     font(pc),a0
        move.w  #font_end-font-1,d7
        moveq   #15,d5
        moveq   #1,d6
        bsr     expand_1bpp

        move.w  #T_SHIP*32,d0
        bsr     set_vram_w
        lea     sprite_tiles(pc),a0
        moveq   #(sprite_tiles_end-sprite_tiles)/4-1,d1
1:      move.l  (a0)+,VDP_DATA
        dbra    d1,1b
        rts

| a0 = 1-bit rows, d7.w = row count - 1, d5 = foreground colour, d6 = background colour:
| writes one 4-bit pixel row per source byte at the current VRAM address.
expand_1bpp:
1:      move.b  (a0)+,d0
        moveq   #7,d2
        moveq   #0,d1
2:      lsl.l   #4,d1
        add.b   d0,d0
        bcc.s   3f
        or.b    d5,d1
        bra.s   4f
3:      or.b    d6,d1
4:      dbra    d2,2b
        move.l  d1,VDP_DATA
        dbra    d7,1b
        rts

| Plane B: a checkerboard of the two background tiles, palette 1.
draw_plane_b:
        move.w  #PLANE_B,d0
        bsr     set_vram_w
        moveq   #0,d3                   | row
1:      moveq   #0,d4                   | column
2:      move.w  d3,d0
        add.w   d4,d0
        andi.w  #1,d0
        addi.w  #0x2000+T_BG,d0
        move.w  d0,VDP_DATA
        addq.w  #1,d4
        cmpi.w  #64,d4
        bne.s   2b
        addq.w  #1,d3
        cmpi.w  #32,d3
        bne.s   1b
        rts

| The title: each letter of the font drawn 4 times as large, 2 x 2 font pixels to a cell,
| on plane A at cell (6, 5); then a line of normal text below it.
draw_title:
        lea     str_title(pc),a2
        moveq   #6,d6                   | cell column of the letter
1:      moveq   #0,d3
        move.b  (a2)+,d3
        cmpi.b  #0xFF,d3
        beq.s   5f
        lsl.w   #3,d3
        lea     font(pc),a3
        adda.w  d3,a3                   | the letter's 8 rows
        moveq   #0,d4                   | cell row 0-3
2:      move.w  d4,d0
        addq.w  #5,d0
        lsl.w   #6,d0
        add.w   d6,d0
        add.w   d0,d0
        addi.w  #PLANE_A,d0
        bsr     set_vram_w
        move.w  d4,d0
        add.w   d0,d0
        move.b  0(a3,d0.w),d1           | top font row of this cell row
        move.b  1(a3,d0.w),d2           | bottom font row
        moveq   #6,d5                   | shift of the cell's two font columns
3:      move.b  d1,d0
        lsr.b   d5,d0
        andi.w  #3,d0
        lsl.w   #2,d0
        move.b  d2,d7
        lsr.b   d5,d7
        andi.w  #3,d7
        or.w    d7,d0
        addi.w  #T_QUAD,d0
        move.w  d0,VDP_DATA
        subq.w  #2,d5
        bge.s   3b
        addq.w  #1,d4
        cmpi.w  #4,d4
        bne.s   2b
        addq.w  #4,d6
        bra.s   1b
5:      move.w  #PLANE_A+(12*64+7)*2,d0
        bsr     set_vram_w
        lea     str_move(pc),a0
        move.w  #T_FONT,d3
        bra     draw_text

| The window's two rows at the top: the bar colour everywhere, the text on the second row.
draw_bar:
        move.w  #WINDOW,d0
        bsr     set_vram_w
        move.w  #127,d1
1:      move.w  #0x6000+T_BARFONT,VDP_DATA
        dbra    d1,1b
        move.w  #WINDOW+128,d0
        bsr     set_vram_w
        lea     str_bar(pc),a0
        move.w  #0x6000+T_BARFONT,d3
        bra     draw_text

| a0 = glyph numbers ending in 0xFF, d3 = name-table entry of glyph 0, at the current address.
draw_text:
1:      moveq   #0,d1
        move.b  (a0)+,d1
        cmpi.b  #0xFF,d1
        beq.s   2f
        add.w   d3,d1
        move.w  d1,VDP_DATA
        bra.s   1b
2:      rts

| ---------------------------------------------------------------- Z80

| Copy the sound driver into Z80 RAM while holding the Z80's bus, then reset and start it.
load_z80:
        move.w  #0x100,Z80_BUSREQ
        move.w  #0x100,Z80_RESET
1:      btst    #0,Z80_BUSREQ
        bne.s   1b
        lea     z80_driver(pc),a0
        lea     Z80_RAM,a1
        move.w  #z80_driver_end-z80_driver-1,d0
1:      move.b  (a0)+,(a1)+
        dbra    d0,1b
        move.w  #0,Z80_RESET
        move.w  #0,Z80_BUSREQ
        move.w  #0x100,Z80_RESET
        rts

| ---------------------------------------------------------------- data

        .align  2
vdp_regs:
        .word   0x8014                  | H-interrupt on
        .word   0x8174                  | display, V-interrupt, DMA, mode 5
        .word   0x8230                  | plane A at 0xC000
        .word   0x8334                  | window at 0xD000
        .word   0x8407                  | plane B at 0xE000
        .word   0x8578                  | sprites at 0xF000
        .word   0x8600
        .word   0x8700                  | backdrop: palette 0, colour 0
        .word   0x8800
        .word   0x8900
        .word   0x8A07                  | H-interrupt every 8 lines
        .word   0x8B00                  | whole-screen scrolling
        .word   0x8C81                  | 40 cells wide
        .word   0x8D3F                  | horizontal scroll table at 0xFC00
        .word   0x8E00
        .word   0x8F02                  | address step 2
        .word   0x9001                  | 64 x 32 cell planes
        .word   0x9100                  | window: no columns of its own
        .word   0x9202                  | window: lines 0-15
vdp_regs_end:

| Colours in the VDP's bus form 0000BBB0GGG0RRR0.
palette:
        .word   0x0200,0x00EE,0x008E,0,0,0,0,0,0,0,0,0,0,0,0,0x0EEE   | title
        .word   0,0x0400,0x0804,0x0C44,0,0,0,0,0,0,0,0,0,0,0,0         | background
        .word   0,0x02E6,0x0EE0,0x008E,0x0EEE,0x0AAA,0,0,0,0,0,0,0,0,0,0 | sprites
        .word   0,0x0008,0,0,0,0,0,0,0,0,0,0,0,0,0,0x0EEE             | status bar

| 32-step wave of plane B's bands, in pixels.
wave:
        .word   0,1,2,3,4,5,6,6,6,6,6,5,4,3,2,1
        .word   0,-1,-2,-3,-4,-5,-6,-6,-6,-6,-6,-5,-4,-3,-2,-1
| Orbit of the balls: 48 sin(2 pi i / 256).
sine:
        .word   0,1,2,4,5,6,7,8,9,11,12,13,14,15,16,17
        .word   18,19,21,22,23,24,25,26,27,28,29,30,30,31,32,33
        .word   34,35,36,36,37,38,39,39,40,41,41,42,42,43,43,44
        .word   44,45,45,46,46,46,47,47,47,47,47,48,48,48,48,48
        .word   48,48,48,48,48,48,47,47,47,47,47,46,46,46,45,45
        .word   44,44,43,43,42,42,41,41,40,39,39,38,37,36,36,35
        .word   34,33,32,31,30,30,29,28,27,26,25,24,23,22,21,19
        .word   18,17,16,15,14,13,12,11,9,8,7,6,5,4,2,1
        .word   0,-1,-2,-4,-5,-6,-7,-8,-9,-11,-12,-13,-14,-15,-16,-17
        .word   -18,-19,-21,-22,-23,-24,-25,-26,-27,-28,-29,-30,-30,-31,-32,-33
        .word   -34,-35,-36,-36,-37,-38,-39,-39,-40,-41,-41,-42,-42,-43,-43,-44
        .word   -44,-45,-45,-46,-46,-46,-47,-47,-47,-47,-47,-48,-48,-48,-48,-48
        .word   -48,-48,-48,-48,-48,-48,-47,-47,-47,-47,-47,-46,-46,-46,-45,-45
        .word   -44,-44,-43,-43,-42,-42,-41,-41,-40,-39,-39,-38,-37,-36,-36,-35
        .word   -34,-33,-32,-31,-30,-30,-29,-28,-27,-26,-25,-24,-23,-22,-21,-19
        .word   -18,-17,-16,-15,-14,-13,-12,-11,-9,-8,-7,-6,-5,-4,-2,-1
bg_tiles:
        .long   0x11111112,0x11111112,0x11111112,0x11111112
        .long   0x11111112,0x11111112,0x11111112,0x22222222
        .long   0x11111112,0x11133112,0x11333312,0x13333332
        .long   0x11333312,0x11133112,0x11111112,0x22222222
sprite_tiles:
        .long   0x00000000,0x00110000,0x00111100,0x00011111
        .long   0x00011111,0x33111111,0x33311112,0x33311112
        .long   0x33311112,0x33311112,0x33111111,0x00011111
        .long   0x00011111,0x00111100,0x00110000,0x00000000
        .long   0x00000000,0x00000000,0x00000000,0x00000000
        .long   0x11000000,0x11110000,0x22111100,0x22211111
        .long   0x22211111,0x22111100,0x11110000,0x11000000
        .long   0x00000000,0x00000000,0x00000000,0x00000000
        .long   0x00444400,0x04455440,0x44555544,0x45555554
        .long   0x45555554,0x44555544,0x04455440,0x00444400
sprite_tiles_end:

| 8 x 8 font, one byte per row; glyph numbers: space A D E H I L M N O P R S T V W Y U !
font:
        .byte   0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00
        .byte   0x38,0x6C,0xC6,0xC6,0xFE,0xC6,0xC6,0x00
        .byte   0xF8,0xCC,0xC6,0xC6,0xC6,0xCC,0xF8,0x00
        .byte   0xFE,0xC0,0xC0,0xFC,0xC0,0xC0,0xFE,0x00
        .byte   0xC6,0xC6,0xC6,0xFE,0xC6,0xC6,0xC6,0x00
        .byte   0x7E,0x18,0x18,0x18,0x18,0x18,0x7E,0x00
        .byte   0xC0,0xC0,0xC0,0xC0,0xC0,0xC0,0xFE,0x00
        .byte   0xC6,0xEE,0xFE,0xD6,0xC6,0xC6,0xC6,0x00
        .byte   0xC6,0xE6,0xF6,0xDE,0xCE,0xC6,0xC6,0x00
        .byte   0x7C,0xC6,0xC6,0xC6,0xC6,0xC6,0x7C,0x00
        .byte   0xFC,0xC6,0xC6,0xFC,0xC0,0xC0,0xC0,0x00
        .byte   0xFC,0xC6,0xC6,0xFC,0xD8,0xCC,0xC6,0x00
        .byte   0x7C,0xC6,0xC0,0x7C,0x06,0xC6,0x7C,0x00
        .byte   0xFE,0x18,0x18,0x18,0x18,0x18,0x18,0x00
        .byte   0xC6,0xC6,0xC6,0xC6,0x6C,0x38,0x10,0x00
        .byte   0xC6,0xC6,0xC6,0xD6,0xFE,0xEE,0xC6,0x00
        .byte   0xC6,0xC6,0x6C,0x38,0x18,0x18,0x18,0x00
        .byte   0xC6,0xC6,0xC6,0xC6,0xC6,0xC6,0x7C,0x00
        .byte   0x18,0x18,0x18,0x18,0x18,0x00,0x18,0x00
font_end:

str_title:
        .byte   13,11,1,6,14,5,8,0xFF
str_bar:
        .byte   0,0,13,11,1,6,14,5,8,0,2,3,7,9,0,0,0,0,0,0,0,0,0,0,0,0,0,0
        .byte   10,11,3,12,12,0,12,13,1,11,13,18,0xFF
str_move:
        .byte   7,9,14,3,0,13,4,3,0,12,4,5,10,0,15,5,13,4,0,13,4,3,0,10,1,2,0xFF

        .align  2
z80_driver:
        .incbin "demo_z80.bin"
z80_driver_end:
| Whole kilobytes: an image whose size has bit 9 set would be taken for a copier's
| interleaved image with a 512-byte header.
        .balign 1024, 0xFF
rom_end:
