| MOVEM save and restore: a subroutine saves every register on the stack, clobbers them and
| restores them; the registers, the stack pointer and the frame in memory end up in RAM.
        .include "cart.inc"
        CART_VECTORS
        CART_HEADER "FLOW MOVEM"

        .equ    OUT, 0xFF0000           | verdict area, read back by the test
        .equ    FRAME, 0xFF0100         | copy of the saved frame
        .equ    BUF, 0xFF0200           | scratch for the word and -(An) cases

start:
        move.l  #0x11111111,d0
        move.l  #0x22222222,d1
        move.l  #0x33333333,d2
        move.l  #0x44444444,d3
        move.l  #0x55555555,d4
        move.l  #0x66666666,d5
        move.l  #0x77777777,d6
        move.l  #0x88888888,d7
        movea.l #0xA0A0A0A0,a0
        movea.l #0xA1A1A1A1,a1
        movea.l #0xA2A2A2A2,a2
        movea.l #0xA3A3A3A3,a3
        movea.l #0xA4A4A4A4,a4
        movea.l #0xA5A5A5A5,a5
        movea.l #0xA6A6A6A6,a6
        jsr     clobber
after_call:
        | every register must have come back; store them with plain moves
        move.l  d0,OUT+0x00
        move.l  d1,OUT+0x04
        move.l  d2,OUT+0x08
        move.l  d3,OUT+0x0C
        move.l  d4,OUT+0x10
        move.l  d5,OUT+0x14
        move.l  d6,OUT+0x18
        move.l  d7,OUT+0x1C
        move.l  a0,OUT+0x20
        move.l  a1,OUT+0x24
        move.l  a2,OUT+0x28
        move.l  a3,OUT+0x2C
        move.l  a4,OUT+0x30
        move.l  a5,OUT+0x34
        move.l  a6,OUT+0x38
        move.l  a7,OUT+0x3C

        | MOVEM.W loads sign-extend into whole registers, data registers included
        lea     BUF,a0
        move.w  #0x8000,(a0)
        move.w  #0x7FFF,2(a0)
        move.w  #0xFFFE,4(a0)
        moveq   #0,d1
        moveq   #-1,d2
        movem.w (a0)+,d1-d2/a3
        move.l  d1,OUT+0x40
        move.l  d2,OUT+0x44
        move.l  a3,OUT+0x48
        move.l  a0,OUT+0x4C             | BUF+6

        | MOVEM.L -(An) with An in the list stores An's value from before the instruction
        lea     BUF+0x20,a0
        move.l  #0xD0D0D0D0,d0
        movem.l d0/a0,-(a0)
        move.l  a0,OUT+0x50             | BUF+0x18
        move.l  BUF+0x18,OUT+0x54       | D0
        move.l  BUF+0x1C,OUT+0x58       | BUF+0x20

        | MOVEM.W (An)+ with An in the list: An ends past the words moved
        lea     BUF,a0
        movem.w (a0)+,d0/a0
        move.l  d0,OUT+0x5C             | 0xFFFF8000
        move.l  a0,OUT+0x60             | BUF+4

        | MOVEM with displacement and absolute forms, ascending
        move.l  #0x01020304,d3
        move.l  #0x05060708,d4
        lea     BUF+0x40,a1
        movem.l d3-d4,8(a1)
        movem.l BUF+0x48,d5-d6
        move.l  d5,OUT+0x64
        move.l  d6,OUT+0x68

        move.l  #after_call,OUT+0x6C    | the return address the frame must hold
        RESULTS_DONE

| Saves every register but A7, overwrites them, copies the frame out, restores them.
clobber:
        movem.l d0-d7/a0-a6,-(a7)
        moveq   #0,d0
        moveq   #0,d1
        moveq   #0,d2
        moveq   #0,d3
        moveq   #0,d4
        moveq   #0,d5
        moveq   #0,d6
        moveq   #0,d7
        movea.l d0,a0
        movea.l d0,a1
        movea.l d0,a2
        movea.l d0,a3
        movea.l d0,a4
        movea.l d0,a5
        movea.l d0,a6
        | copy the 15 saved longs and the return address to FRAME
        movea.l a7,a0
        lea     FRAME,a1
        moveq   #15,d0
copy:   move.l  (a0)+,(a1)+
        dbf     d0,copy
        movem.l (a7)+,d0-d7/a0-a6
        rts

        RESULTS_TRAP
