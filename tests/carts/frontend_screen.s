| Front-end test cartridge: a blue screen with a red 32 x 32 block that the pad moves left
| and right by 2 pixels a frame, and a 440 Hz PSG tone. The program's real run is checked
| against it: the picture in the window, sound in the output, keys moving the block.
        .include "cart.inc"

        .equ    VDP_DATA, 0xC00000
        .equ    VDP_CTRL, 0xC00004
        .equ    PSG, 0xC00011
        .equ    PAD1_DATA, 0xA10003
        .equ    PAD1_CTRL, 0xA10009
        .equ    block_x, 0xFF0000       | word: the block's screen x

        .text
        CART_VECTORS
        CART_HEADER "FRONTEND SCREEN"

start:
        move.w  #0x2700,sr
        move.w  VDP_CTRL,d0             | clear a half-written command
        lea     regs(pc),a0
        moveq   #regs_end-regs-1,d1
        lsr.w   #1,d1
1:      move.w  (a0)+,VDP_CTRL
        dbra    d1,1b

        move.l  #0x40000000,VDP_CTRL    | clear all of VRAM
        move.w  #0x7FFF,d1
        moveq   #0,d0
1:      move.w  d0,VDP_DATA
        dbra    d1,1b

        move.l  #0xC0000000,VDP_CTRL    | colour 0 blue (backdrop), colour 1 red
        move.w  #0x0E00,VDP_DATA
        move.w  #0x000E,VDP_DATA

        move.l  #0x40200000,VDP_CTRL    | patterns 1-16 solid colour 1
        move.w  #16*8-1,d1
        move.l  #0x11111111,d0
1:      move.l  d0,VDP_DATA
        dbra    d1,1b

        move.w  #144,block_x
        bsr     write_sprite

        move.b  #0x8E,PSG               | tone 0: divider 0x0FE, about 440 Hz
        move.b  #0x0F,PSG
        move.b  #0x90,PSG               | tone 0 at full volume

        move.b  #0x40,PAD1_CTRL         | TH is an output
        move.b  #0x40,PAD1_DATA

frame_loop:
1:      move.w  VDP_CTRL,d0             | wait for the V-blank
        btst    #3,d0
        beq.s   1b
        move.b  PAD1_DATA,d0            | TH high: C B R L D U, pressed = 0
        move.w  block_x,d1
        btst    #3,d0
        bne.s   2f
        addq.w  #2,d1
2:      btst    #2,d0
        bne.s   3f
        subq.w  #2,d1
3:      tst.w   d1                      | keep the block on the screen
        bge.s   4f
        moveq   #0,d1
4:      cmpi.w  #288,d1
        ble.s   5f
        move.w  #288,d1
5:      move.w  d1,block_x
        bsr     write_sprite
6:      move.w  VDP_CTRL,d0             | wait for the picture to start again
        btst    #3,d0
        bne.s   6b
        bra.s   frame_loop

| Sprite 0: 4 x 4 cells of patterns 1-16 at (block_x, 104).
write_sprite:
        move.l  #0x70000003,VDP_CTRL
        move.w  #128+104,VDP_DATA
        move.w  #0x0F00,VDP_DATA
        move.w  #1,VDP_DATA
        move.w  block_x,d0
        addi.w  #128,d0
        move.w  d0,VDP_DATA
        rts

trap_default:
        bra.s   trap_default

regs:
        .word   0x8004                  | no H-interrupt
        .word   0x8144                  | display on, no V-interrupt, mode 5
        .word   0x8230                  | plane A at 0xC000
        .word   0x8407                  | plane B at 0xE000
        .word   0x8578                  | sprites at 0xF000
        .word   0x8700                  | backdrop: palette 0, colour 0
        .word   0x8C81                  | 40 cells wide
        .word   0x8D3F                  | horizontal scroll table at 0xFC00
        .word   0x8F02                  | address step 2
        .word   0x9001                  | 64 x 32 cell planes
regs_end:

| A size with bit 9 set would be taken for an interleaved image with a 512-byte header.
        .org    0x1000
