| Benchmark program for the 68000 core: a game-like mix of block copies, checksums with
| shifts and logic, indexed table lookups with compares and branches, subroutine calls with
| MOVEM, a multiply, bit tests and Scc, and a level-6 interrupt once a frame.
        .include "cart.inc"
        .text
        CART_VECTORS level6=vblank
        CART_HEADER "M68K BENCH"

        .equ    WORK, 0xFF0000
        .equ    BUF,  0xFF1000

start:  lea     WORK, a5
        move.w  #0x2000, sr
main:
        | block copy: 64 longs from ROM to RAM
        lea     src(pc), a0
        lea     BUF, a1
        moveq   #15, d7
1:      move.l  (a0)+, (a1)+
        move.l  (a0)+, (a1)+
        move.l  (a0)+, (a1)+
        move.l  (a0)+, (a1)+
        dbf     d7, 1b

        | checksum with add, eor and rotate
        lea     BUF, a0
        moveq   #0, d0
        moveq   #0, d1
        moveq   #63, d7
2:      move.l  (a0)+, d2
        add.l   d2, d0
        eor.l   d0, d1
        rol.l   #3, d1
        dbf     d7, 2b
        move.l  d1, (a5)

        | table lookups through an index, compares and branches
        lea     table(pc), a2
        moveq   #31, d7
3:      move.w  d7, d3
        and.w   #7, d3
        add.w   d3, d3
        move.w  0(a2,d3.w), d4
        cmp.w   #0x100, d4
        bcs.s   4f
        sub.w   #0x80, d4
4:      move.w  d4, 4(a5)
        tst.w   d4
        beq.s   5f
        addq.w  #1, 6(a5)
5:      dbf     d7, 3b

        | byte work: unpack a string, clear flags, count set bits
        lea     text(pc), a0
        lea     BUF+0x200, a1
        moveq   #15, d7
6:      move.b  (a0)+, d0
        ext.w   d0
        move.w  d0, (a1)+
        btst    #0, d0
        sne     d1
        or.b    d1, 8(a5)
        dbf     d7, 6b

        bsr.s   sub1
        addq.l  #1, 10(a5)
        bra     main

sub1:   movem.l d0-d4/a0-a2, -(sp)
        move.w  #123, d0
        mulu.w  #7, d0
        lsr.w   #2, d0
        swap    d0
        clr.w   d0
        swap    d0
        lea     BUF+0x300, a0
        move.w  d0, (a0)
        neg.w   d0
        movem.l (sp)+, d0-d4/a0-a2
        rts

vblank: movem.l d0/a0, -(sp)
        addq.l  #1, 14(a5)
        movem.l (sp)+, d0/a0
        rte

trap_default:
        bra.s   trap_default

        .balign 2
table:  .word   0x0010, 0x0120, 0x0000, 0x0300, 0x0055, 0x0180, 0x00FF, 0x0101
text:   .ascii  "TRALVIN BENCHMRK"
        .balign 4
src:
        .rept   64
        .long   0x12345678
        .endr
