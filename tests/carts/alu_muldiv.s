| Multiply and divide table: MULU, MULS, DIVU and DIVS on signed and unsigned edge values,
| overflowing quotients (only V changes) and zero divisors, whose trap must return to the
| next instruction with the register and flags untouched.
| The verdict is TABLE_DONE's (cart.inc); besides, 0xFF0020 counts zero-divide traps and
| 0xFF0024 keeps the last stacked return address.
        .include "cart.inc"
        CART_VECTORS zerodiv=zero_divide
        CART_HEADER "ALU MULDIV"

start:
        TABLE_START expect
        clr.w   0xFF0020
        TABLE_CASE 0x0000ffff, 0x0, mulu.w, #0xffff,d0
        TABLE_CASE 0x0000ffff, 0x0, muls.w, #0xffff,d0
        TABLE_CASE 0x12340002, 0x10, mulu.w, #0x0003,d0
        TABLE_CASE 0x12340002, 0x10, muls.w, #0x0003,d0
        TABLE_CASE 0x00008000, 0x0, mulu.w, #0x8000,d0
        TABLE_CASE 0x00008000, 0x0, muls.w, #0x8000,d0
        TABLE_CASE 0xffff0000, 0x1f, mulu.w, #0x1234,d0
        TABLE_CASE 0xffff0000, 0x1f, muls.w, #0x1234,d0
        TABLE_CASE 0x00000007, 0x0, mulu.w, #0xfff9,d0
        TABLE_CASE 0x00000007, 0x0, muls.w, #0xfff9,d0
        TABLE_CASE 0x00007fff, 0x10, mulu.w, #0x7fff,d0
        TABLE_CASE 0x00007fff, 0x10, muls.w, #0x7fff,d0
        TABLE_CASE 0x00000001, 0x0, mulu.w, #0x8000,d0
        TABLE_CASE 0x00000001, 0x0, muls.w, #0x8000,d0
        TABLE_CASE 0x0000ffff, 0x0, mulu.w, #0x0001,d0
        TABLE_CASE 0x0000ffff, 0x0, muls.w, #0x0001,d0
        TABLE_CASE 0x00000064, 0x1f, divu.w, #0x0007,d0
        TABLE_CASE 0x00000064, 0x1f, divs.w, #0x0007,d0
        TABLE_CASE 0x00000005, 0x0, divu.w, #0x0007,d0
        TABLE_CASE 0x00000005, 0x0, divs.w, #0x0007,d0
        TABLE_CASE 0x00010000, 0x1f, divu.w, #0x0001,d0
        TABLE_CASE 0x00010000, 0x1f, divs.w, #0x0001,d0
        TABLE_CASE 0x00010000, 0x0, divu.w, #0x0001,d0
        TABLE_CASE 0x00010000, 0x0, divs.w, #0x0001,d0
        TABLE_CASE 0x0000ffff, 0x10, divu.w, #0x0001,d0
        TABLE_CASE 0x0000ffff, 0x10, divs.w, #0x0001,d0
        TABLE_CASE 0xfffffff9, 0x0, divu.w, #0x0002,d0
        TABLE_CASE 0xfffffff9, 0x0, divs.w, #0x0002,d0
        TABLE_CASE 0x00000007, 0x0, divu.w, #0xfffe,d0
        TABLE_CASE 0x00000007, 0x0, divs.w, #0xfffe,d0
        TABLE_CASE 0xffff0000, 0x0, divu.w, #0x0002,d0
        TABLE_CASE 0xffff0000, 0x0, divs.w, #0x0002,d0
        TABLE_CASE 0x00010000, 0x1d, divu.w, #0x0002,d0
        TABLE_CASE 0x00010000, 0x1d, divs.w, #0x0002,d0
        TABLE_CASE 0x80000000, 0x0, divu.w, #0xffff,d0
        TABLE_CASE 0x80000000, 0x0, divs.w, #0xffff,d0
        TABLE_CASE 0x80000000, 0x1d, divu.w, #0xffff,d0
        TABLE_CASE 0x80000000, 0x1d, divs.w, #0xffff,d0
        TABLE_CASE 0xffffffff, 0x0, divu.w, #0xffff,d0
        TABLE_CASE 0xffffffff, 0x0, divs.w, #0xffff,d0
        TABLE_CASE 0x075bcd15, 0x0, divu.w, #0x2710,d0
        TABLE_CASE 0x075bcd15, 0x0, divs.w, #0x2710,d0
        TABLE_CASE 0x7fffffff, 0x10, divu.w, #0x7fff,d0
        TABLE_CASE 0x7fffffff, 0x10, divs.w, #0x7fff,d0
        TABLE_CASE 0xffff8000, 0x0, divu.w, #0xffff,d0
        TABLE_CASE 0xffff8000, 0x0, divs.w, #0xffff,d0
        TABLE_CASE 0x00000000, 0xb, divu.w, #0x8000,d0
        TABLE_CASE 0x00000000, 0xb, divs.w, #0x8000,d0
| the same through a register source, memory through (A0)+, and a multiply-divide round trip
        move.l  #0x00001234,d0
        move.l  #0xFFFF0010,d4
        move    #0,ccr
        mulu.w  d4,d0
        move    sr,d2
        bsr     check
        lea     words(pc),a0
        TABLE_CASE 1000000, 0x10, divu.w, (a0)+,d0
        move.l  a0,d0
        lea     words+2(pc),a1
        sub.l   a1,d0
        move    sr,d2
        bsr     check
        muls.w  (a0)+,d0
        move    #0,ccr
        move.l  #-1000,d0
        muls.w  (a0),d0
        move    sr,d2
        bsr     check
        divs.w  (a0)+,d0
        move    sr,d2
        bsr     check
| zero divisors: the trap counts them and keeps the stacked return address
        move.l  #100,d0
        move    #0x1f,ccr
        divu.w  #0,d0
zret1:  move    sr,d2
        bsr     check
        move.l  0xFF0024,d0
        moveq   #0,d2
        bsr     check
        lea     zeros(pc),a0
        move.l  #-5,d0
        move    #0x00,ccr
        divs.w  (a0)+,d0
zret2:  move    sr,d2
        bsr     check
        move.l  0xFF0024,d0
        moveq   #0,d2
        bsr     check
        move.l  a0,d0
        lea     zeros+2(pc),a1
        sub.l   a1,d0
        moveq   #0,d2
        bsr     check
        moveq   #0,d0
        move.w  0xFF0020,d0
        moveq   #0,d2
        bsr     check
        TABLE_DONE

zero_divide:
        addq.w  #1,0xFF0020
        move.l  2(sp),0xFF0024
        rte

        TABLE_CHECK

        .even
words:  .word   3000, 0xFFF9, 0xFFF9
zeros:  .word   0
        .even
| 59 cases: the whole register after the instruction, then X N Z V C
expect:
        .long   0xfffe0001
        .word   0x08          | 0: mulu 0xffff by 0xffff, ccr 0x0
        .long   0x00000001
        .word   0x00          | 1: muls 0xffff by 0xffff, ccr 0x0
        .long   0x00000006
        .word   0x10          | 2: mulu 0x12340002 by 0x3, ccr 0x10
        .long   0x00000006
        .word   0x10          | 3: muls 0x12340002 by 0x3, ccr 0x10
        .long   0x40000000
        .word   0x00          | 4: mulu 0x8000 by 0x8000, ccr 0x0
        .long   0x40000000
        .word   0x00          | 5: muls 0x8000 by 0x8000, ccr 0x0
        .long   0x00000000
        .word   0x14          | 6: mulu 0xffff0000 by 0x1234, ccr 0x1f
        .long   0x00000000
        .word   0x14          | 7: muls 0xffff0000 by 0x1234, ccr 0x1f
        .long   0x0006ffcf
        .word   0x00          | 8: mulu 0x7 by 0xfff9, ccr 0x0
        .long   0xffffffcf
        .word   0x08          | 9: muls 0x7 by 0xfff9, ccr 0x0
        .long   0x3fff0001
        .word   0x10          | 10: mulu 0x7fff by 0x7fff, ccr 0x10
        .long   0x3fff0001
        .word   0x10          | 11: muls 0x7fff by 0x7fff, ccr 0x10
        .long   0x00008000
        .word   0x00          | 12: mulu 0x1 by 0x8000, ccr 0x0
        .long   0xffff8000
        .word   0x08          | 13: muls 0x1 by 0x8000, ccr 0x0
        .long   0x0000ffff
        .word   0x00          | 14: mulu 0xffff by 0x1, ccr 0x0
        .long   0xffffffff
        .word   0x08          | 15: muls 0xffff by 0x1, ccr 0x0
        .long   0x0002000e
        .word   0x10          | 16: divu 0x64 by 0x7, ccr 0x1f
        .long   0x0002000e
        .word   0x10          | 17: divs 0x64 by 0x7, ccr 0x1f
        .long   0x00050000
        .word   0x04          | 18: divu 0x5 by 0x7, ccr 0x0
        .long   0x00050000
        .word   0x04          | 19: divs 0x5 by 0x7, ccr 0x0
        .long   0x00010000
        .word   0x1f          | 20: divu 0x10000 by 0x1, ccr 0x1f
        .long   0x00010000
        .word   0x1f          | 21: divs 0x10000 by 0x1, ccr 0x1f
        .long   0x00010000
        .word   0x02          | 22: divu 0x10000 by 0x1, ccr 0x0
        .long   0x00010000
        .word   0x02          | 23: divs 0x10000 by 0x1, ccr 0x0
        .long   0x0000ffff
        .word   0x18          | 24: divu 0xffff by 0x1, ccr 0x10
        .long   0x0000ffff
        .word   0x12          | 25: divs 0xffff by 0x1, ccr 0x10
        .long   0xfffffff9
        .word   0x02          | 26: divu 0xfffffff9 by 0x2, ccr 0x0
        .long   0xfffffffd
        .word   0x08          | 27: divs 0xfffffff9 by 0x2, ccr 0x0
        .long   0x00070000
        .word   0x04          | 28: divu 0x7 by 0xfffe, ccr 0x0
        .long   0x0001fffd
        .word   0x08          | 29: divs 0x7 by 0xfffe, ccr 0x0
        .long   0xffff0000
        .word   0x02          | 30: divu 0xffff0000 by 0x2, ccr 0x0
        .long   0x00008000
        .word   0x08          | 31: divs 0xffff0000 by 0x2, ccr 0x0
        .long   0x00008000
        .word   0x18          | 32: divu 0x10000 by 0x2, ccr 0x1d
        .long   0x00010000
        .word   0x1f          | 33: divs 0x10000 by 0x2, ccr 0x1d
        .long   0x80008000
        .word   0x08          | 34: divu 0x80000000 by 0xffff, ccr 0x0
        .long   0x80000000
        .word   0x02          | 35: divs 0x80000000 by 0xffff, ccr 0x0
        .long   0x80008000
        .word   0x18          | 36: divu 0x80000000 by 0xffff, ccr 0x1d
        .long   0x80000000
        .word   0x1f          | 37: divs 0x80000000 by 0xffff, ccr 0x1d
        .long   0xffffffff
        .word   0x02          | 38: divu 0xffffffff by 0xffff, ccr 0x0
        .long   0x00000001
        .word   0x00          | 39: divs 0xffffffff by 0xffff, ccr 0x0
        .long   0x1a853039
        .word   0x00          | 40: divu 0x75bcd15 by 0x2710, ccr 0x0
        .long   0x1a853039
        .word   0x00          | 41: divs 0x75bcd15 by 0x2710, ccr 0x0
        .long   0x7fffffff
        .word   0x12          | 42: divu 0x7fffffff by 0x7fff, ccr 0x10
        .long   0x7fffffff
        .word   0x12          | 43: divs 0x7fffffff by 0x7fff, ccr 0x10
        .long   0xffff8000
        .word   0x02          | 44: divu 0xffff8000 by 0xffff, ccr 0x0
        .long   0xffff8000
        .word   0x02          | 45: divs 0xffff8000 by 0xffff, ccr 0x0
        .long   0x00000000
        .word   0x04          | 46: divu 0x0 by 0x8000, ccr 0xb
        .long   0x00000000
        .word   0x04          | 47: divs 0x0 by 0x8000, ccr 0xb
        .long   0x00012340
        .word   0x00          | 48: mulu d4 (low word 0x10)
        .long   0x03e8014d
        .word   0x10          | 49: divu (a0)+ by 3000
        .long   0x00000000
        .word   0x04          | 50: a0 stepped by 2
        .long   0x00001b58
        .word   0x00          | 51: muls -1000 by -7
        .long   0x0000fc18
        .word   0x08          | 52: divs 7000 by -7
        .long   0x00000064
        .word   0x1f          | 53: divu by 0: d0 and flags kept
        .long   zret1
        .word   0x00          | 54: stacked pc after divu #0
        .long   0xFFFFFFFB
        .word   0x00          | 55: divs by 0: d0 and flags kept
        .long   zret2
        .word   0x00          | 56: stacked pc after divs (a0)+
        .long   0x00000000
        .word   0x00          | 57: a0 stepped past the zero word
        .long   0x00000002
        .word   0x00          | 58: two zero-divide traps
