| BCD table and counter: ABCD, SBCD and NBCD on valid and invalid digit pairs with X in and
| out, Z kept over a chain of bytes and V left alone, then a four-byte decimal counter counted
| up and down 12345 times and a four-byte decimal negation.
| The verdict is TABLE_DONE's (cart.inc).
        .include "cart.inc"
        CART_VECTORS
        CART_HEADER "ALU BCD"

| One register case: d0 and d1 set, the CCR set, the instruction on d1,d0, then checked.
        .macro  BCD_CASE dst, src, ccr, op
        move.l  #\dst,d0
        move.l  #\src,d1
        move    #\ccr,ccr
        \op     d1,d0
        move    sr,d2
        bsr     check
        .endm

start:
        TABLE_START expect
        BCD_CASE 0xabcdef45, 0x00000038, 0x10, abcd
        BCD_CASE 0xabcdef99, 0x00000001, 0x4, abcd
        BCD_CASE 0xabcdef99, 0x00000001, 0x0, abcd
        BCD_CASE 0xabcdef00, 0x00000000, 0x6, abcd
        BCD_CASE 0xabcdef09, 0x00000009, 0x12, abcd
        BCD_CASE 0xabcdef0f, 0x0000000f, 0x0, abcd
        BCD_CASE 0xabcdefff, 0x000000ff, 0x10, abcd
        BCD_CASE 0xabcdef50, 0x00000050, 0x2, abcd
        BCD_CASE 0xabcdef10, 0x00000001, 0x0, sbcd
        BCD_CASE 0xabcdef00, 0x00000001, 0x4, sbcd
        BCD_CASE 0xabcdef00, 0x00000000, 0x14, sbcd
        BCD_CASE 0xabcdef45, 0x00000045, 0x6, sbcd
        BCD_CASE 0xabcdef0a, 0x00000001, 0x0, sbcd
        BCD_CASE 0xabcdef91, 0x000000a5, 0x10, sbcd
        TABLE_CASE 0x12345600, 0x4, nbcd, d0
        TABLE_CASE 0x12345600, 0x14, nbcd, d0
        TABLE_CASE 0x12345600, 0x0, nbcd, d0
        TABLE_CASE 0x12345610, 0x0, nbcd, d0
        TABLE_CASE 0x12345601, 0x2, nbcd, d0
        TABLE_CASE 0x123456ff, 0x14, nbcd, d0
        TABLE_CASE 0x12345699, 0x4, nbcd, d0
        TABLE_CASE 0x12345650, 0x10, nbcd, d0
        TABLE_CASE 0x1234560a, 0x0, nbcd, d0
| a four-byte decimal counter counted up 12345 times, and over from 99999999
        clr.l   0xFF0040
        move.l  #1,0xFF0044
        move.w  #12345-1,d7
1:      lea     0xFF0048,a1
        lea     0xFF0044,a0
        move    #4,ccr
        abcd    -(a1),-(a0)
        abcd    -(a1),-(a0)
        abcd    -(a1),-(a0)
        abcd    -(a1),-(a0)
        dbra    d7,1b
        move    sr,d2
        move.l  0xFF0040,d0
        bsr     check
        move.l  #0x99999999,0xFF0040
        lea     0xFF0048,a1
        lea     0xFF0044,a0
        move    #4,ccr
        abcd    -(a1),-(a0)
        abcd    -(a1),-(a0)
        abcd    -(a1),-(a0)
        abcd    -(a1),-(a0)
        move    sr,d2
        move.l  0xFF0040,d0
        bsr     check
        move.l  a0,d0
        sub.l   #0xFF0040,d0
        moveq   #0,d2
        bsr     check
| counted back down with SBCD, with A7 as the source pointer: it steps by 2, so it starts odd
        move.l  #0x00012345,0xFF0040
        move.l  sp,a5
        move.w  #12345-1,d7
2:      lea     0xFF0049,sp
        lea     0xFF0044,a0
        move    #0x2704,sr
        sbcd    -(sp),-(a0)
        addq.l  #1,sp
        sbcd    -(sp),-(a0)
        addq.l  #1,sp
        sbcd    -(sp),-(a0)
        addq.l  #1,sp
        sbcd    -(sp),-(a0)
        dbra    d7,2b
        move    sr,d2
        move.l  a5,sp
        move.l  0xFF0040,d0
        bsr     check
| a four-byte decimal negation with NBCD -(A0): 0 - 00000001 = 99999999, borrow out
        move.l  #1,0xFF0040
        lea     0xFF0044,a0
        move    #4,ccr
        nbcd    -(a0)
        nbcd    -(a0)
        nbcd    -(a0)
        nbcd    -(a0)
        move    sr,d2
        move.l  0xFF0040,d0
        bsr     check
        TABLE_DONE

        TABLE_CHECK

        .even
| 28 cases: the whole register after the instruction, then X N Z V C
expect:
        .long   0xabcdef84
        .word   0x08          | 0: abcd 0x45,0x38 x=1
        .long   0xabcdef00
        .word   0x15          | 1: abcd 0x99,0x1 x=0
        .long   0xabcdef00
        .word   0x11          | 2: abcd 0x99,0x1 x=0
        .long   0xabcdef00
        .word   0x06          | 3: abcd 0x0,0x0 x=0
        .long   0xabcdef19
        .word   0x02          | 4: abcd 0x9,0x9 x=1
        .long   0xabcdef24
        .word   0x00          | 5: abcd 0xf,0xf x=0
        .long   0xabcdef65
        .word   0x11          | 6: abcd 0xff,0xff x=1
        .long   0xabcdef00
        .word   0x13          | 7: abcd 0x50,0x50 x=0
        .long   0xabcdef09
        .word   0x00          | 8: sbcd 0x10,0x1 x=0
        .long   0xabcdef99
        .word   0x19          | 9: sbcd 0x0,0x1 x=0
        .long   0xabcdef99
        .word   0x19          | 10: sbcd 0x0,0x0 x=1
        .long   0xabcdef00
        .word   0x06          | 11: sbcd 0x45,0x45 x=0
        .long   0xabcdef09
        .word   0x00          | 12: sbcd 0xa,0x1 x=0
        .long   0xabcdef85
        .word   0x19          | 13: sbcd 0x91,0xa5 x=1
        .long   0x12345600
        .word   0x0c          | 14: nbcd 0x0 x=0: no write
        .long   0x12345699
        .word   0x19          | 15: nbcd 0x0 x=1
        .long   0x12345600
        .word   0x08          | 16: nbcd 0x0 x=0: no write
        .long   0x12345690
        .word   0x19          | 17: nbcd 0x10 x=0
        .long   0x12345699
        .word   0x1b          | 18: nbcd 0x1 x=0
        .long   0x123456ff
        .word   0x0c          | 19: nbcd 0xff x=1: no write
        .long   0x12345601
        .word   0x11          | 20: nbcd 0x99 x=0
        .long   0x12345649
        .word   0x11          | 21: nbcd 0x50 x=1
        .long   0x12345690
        .word   0x19          | 22: nbcd 0xa x=0
        .long   0x00012345
        .word   0x00          | 23: counter after 12345 steps
        .long   0x00000000
        .word   0x15          | 24: 99999999 + 1: carry out, Z kept
        .long   0x00000000
        .word   0x00          | 25: a0 walked down four bytes
        .long   0x00000000
        .word   0x04          | 26: counted back to zero, Z kept
        .long   0x99999999
        .word   0x19          | 27: nbcd of 00000001
