| Shift and rotate table: every shift and rotate of every size by register counts 0 to 67
| with X set and clear, a few immediate counts and the memory forms; each result and its
| condition codes is checked against the answer worked out one bit at a time.
| The verdict is TABLE_DONE's (cart.inc).
        .include "cart.inc"
        CART_VECTORS
        CART_HEADER "ALU SHIFT"

| A shift or rotate over the count list: each entry is a count and the CCR to start with; the
| operand is the same for every count of a size.
        .macro  BY_COUNTS op, value
        lea     counts(pc),a0
        moveq   #16,d7
1:      move.l  #\value,d0
        move.w  (a0)+,d1
        move.w  (a0)+,d3
        move    d3,ccr
        \op     d1,d0
        move    sr,d2
        bsr     check
        dbra    d7,1b
        .endm

| One instruction on the word at (a2), whose new value is the result.
        .macro  MEM_CASE value, ccr, op
        move.w  #\value,(a2)
        move    #\ccr,ccr
        \op     (a2)
        move    sr,d2
        moveq   #0,d0
        move.w  (a2),d0
        bsr     check
        .endm

start:
        TABLE_START expect
        lea     0xFF1000,a2
        moveq   #0,d1
| register counts: each block runs one shift or rotate over the count list
        .irp    kind,asl,asr,lsl,lsr,rol,ror,roxl,roxr
        BY_COUNTS \kind\().b, 0x123456c1
        BY_COUNTS \kind\().w, 0xabcd4001
        BY_COUNTS \kind\().l, 0x80000001
        .endr
| immediate counts (a count field of 0 means 8)
        TABLE_CASE 0x00000080, 0x0, asl.b, #8,d0
        TABLE_CASE 0x00000000, 0x10, asl.b, #8,d0
        TABLE_CASE 0x00000040, 0x0, asl.b, #1,d0
        TABLE_CASE 0x00008100, 0x0, asr.w, #8,d0
        TABLE_CASE 0x12345678, 0x10, lsr.l, #8,d0
        TABLE_CASE 0xff000001, 0x0, lsl.l, #8,d0
        TABLE_CASE 0x00008001, 0x0, rol.w, #8,d0
        TABLE_CASE 0x00000081, 0x0, ror.b, #8,d0
        TABLE_CASE 0x00008000, 0x0, roxl.w, #8,d0
        TABLE_CASE 0x00000001, 0x10, roxr.b, #8,d0
        TABLE_CASE 0x80000000, 0x10, roxl.l, #1,d0
        TABLE_CASE 0x80000010, 0x0, asr.l, #3,d0
| memory forms: one word shifted or rotated by one, through (A2)
        MEM_CASE 0x4000, 0x0, asl.w
        MEM_CASE 0xc000, 0x10, asl.w
        MEM_CASE 0x8001, 0x0, asr.w
        MEM_CASE 0x8001, 0x0, lsl.w
        MEM_CASE 0x0001, 0x10, lsr.w
        MEM_CASE 0x8000, 0x0, rol.w
        MEM_CASE 0x0001, 0x0, ror.w
        MEM_CASE 0x8000, 0x10, roxl.w
        MEM_CASE 0x0000, 0x10, roxl.w
        MEM_CASE 0x0001, 0x0, roxr.w
        MEM_CASE 0x0000, 0x10, roxr.w
        MEM_CASE 0x0000, 0x10, lsr.w
        TABLE_DONE

        TABLE_CHECK

        .even
counts:
        .word   0x0, 0x10
        .word   0x0, 0x00
        .word   0x1, 0x10
        .word   0x3, 0x00
        .word   0x7, 0x10
        .word   0x8, 0x00
        .word   0x9, 0x10
        .word   0xf, 0x00
        .word   0x10, 0x10
        .word   0x11, 0x00
        .word   0x1f, 0x10
        .word   0x20, 0x00
        .word   0x21, 0x10
        .word   0x28, 0x00
        .word   0x3f, 0x10
        .word   0x40, 0x10
        .word   0x103, 0x00
        .even
| 432 cases: the whole register after the instruction, then X N Z V C
expect:
        .long   0x123456c1
        .word   0x18          | 0: asl.8 n=0 x=1 s=0xc1
        .long   0x123456c1
        .word   0x08          | 1: asl.8 n=0 x=0 s=0xc1
        .long   0x12345682
        .word   0x19          | 2: asl.8 n=1 x=1 s=0xc1
        .long   0x12345608
        .word   0x02          | 3: asl.8 n=3 x=0 s=0xc1
        .long   0x12345680
        .word   0x0a          | 4: asl.8 n=7 x=1 s=0xc1
        .long   0x12345600
        .word   0x17          | 5: asl.8 n=8 x=0 s=0xc1
        .long   0x12345600
        .word   0x06          | 6: asl.8 n=9 x=1 s=0xc1
        .long   0x12345600
        .word   0x06          | 7: asl.8 n=15 x=0 s=0xc1
        .long   0x12345600
        .word   0x06          | 8: asl.8 n=16 x=1 s=0xc1
        .long   0x12345600
        .word   0x06          | 9: asl.8 n=17 x=0 s=0xc1
        .long   0x12345600
        .word   0x06          | 10: asl.8 n=31 x=1 s=0xc1
        .long   0x12345600
        .word   0x06          | 11: asl.8 n=32 x=0 s=0xc1
        .long   0x12345600
        .word   0x06          | 12: asl.8 n=33 x=1 s=0xc1
        .long   0x12345600
        .word   0x06          | 13: asl.8 n=40 x=0 s=0xc1
        .long   0x12345600
        .word   0x06          | 14: asl.8 n=63 x=1 s=0xc1
        .long   0x123456c1
        .word   0x18          | 15: asl.8 n=64 x=1 s=0xc1
        .long   0x12345608
        .word   0x02          | 16: asl.8 n=259 x=0 s=0xc1
        .long   0xabcd4001
        .word   0x10          | 17: asl.16 n=0 x=1 s=0x4001
        .long   0xabcd4001
        .word   0x00          | 18: asl.16 n=0 x=0 s=0x4001
        .long   0xabcd8002
        .word   0x0a          | 19: asl.16 n=1 x=1 s=0x4001
        .long   0xabcd0008
        .word   0x02          | 20: asl.16 n=3 x=0 s=0x4001
        .long   0xabcd0080
        .word   0x02          | 21: asl.16 n=7 x=1 s=0x4001
        .long   0xabcd0100
        .word   0x02          | 22: asl.16 n=8 x=0 s=0x4001
        .long   0xabcd0200
        .word   0x02          | 23: asl.16 n=9 x=1 s=0x4001
        .long   0xabcd8000
        .word   0x0a          | 24: asl.16 n=15 x=0 s=0x4001
        .long   0xabcd0000
        .word   0x17          | 25: asl.16 n=16 x=1 s=0x4001
        .long   0xabcd0000
        .word   0x06          | 26: asl.16 n=17 x=0 s=0x4001
        .long   0xabcd0000
        .word   0x06          | 27: asl.16 n=31 x=1 s=0x4001
        .long   0xabcd0000
        .word   0x06          | 28: asl.16 n=32 x=0 s=0x4001
        .long   0xabcd0000
        .word   0x06          | 29: asl.16 n=33 x=1 s=0x4001
        .long   0xabcd0000
        .word   0x06          | 30: asl.16 n=40 x=0 s=0x4001
        .long   0xabcd0000
        .word   0x06          | 31: asl.16 n=63 x=1 s=0x4001
        .long   0xabcd4001
        .word   0x10          | 32: asl.16 n=64 x=1 s=0x4001
        .long   0xabcd0008
        .word   0x02          | 33: asl.16 n=259 x=0 s=0x4001
        .long   0x80000001
        .word   0x18          | 34: asl.32 n=0 x=1 s=0x80000001
        .long   0x80000001
        .word   0x08          | 35: asl.32 n=0 x=0 s=0x80000001
        .long   0x00000002
        .word   0x13          | 36: asl.32 n=1 x=1 s=0x80000001
        .long   0x00000008
        .word   0x02          | 37: asl.32 n=3 x=0 s=0x80000001
        .long   0x00000080
        .word   0x02          | 38: asl.32 n=7 x=1 s=0x80000001
        .long   0x00000100
        .word   0x02          | 39: asl.32 n=8 x=0 s=0x80000001
        .long   0x00000200
        .word   0x02          | 40: asl.32 n=9 x=1 s=0x80000001
        .long   0x00008000
        .word   0x02          | 41: asl.32 n=15 x=0 s=0x80000001
        .long   0x00010000
        .word   0x02          | 42: asl.32 n=16 x=1 s=0x80000001
        .long   0x00020000
        .word   0x02          | 43: asl.32 n=17 x=0 s=0x80000001
        .long   0x80000000
        .word   0x0a          | 44: asl.32 n=31 x=1 s=0x80000001
        .long   0x00000000
        .word   0x17          | 45: asl.32 n=32 x=0 s=0x80000001
        .long   0x00000000
        .word   0x06          | 46: asl.32 n=33 x=1 s=0x80000001
        .long   0x00000000
        .word   0x06          | 47: asl.32 n=40 x=0 s=0x80000001
        .long   0x00000000
        .word   0x06          | 48: asl.32 n=63 x=1 s=0x80000001
        .long   0x80000001
        .word   0x18          | 49: asl.32 n=64 x=1 s=0x80000001
        .long   0x00000008
        .word   0x02          | 50: asl.32 n=259 x=0 s=0x80000001
        .long   0x123456c1
        .word   0x18          | 51: asr.8 n=0 x=1 s=0xc1
        .long   0x123456c1
        .word   0x08          | 52: asr.8 n=0 x=0 s=0xc1
        .long   0x123456e0
        .word   0x19          | 53: asr.8 n=1 x=1 s=0xc1
        .long   0x123456f8
        .word   0x08          | 54: asr.8 n=3 x=0 s=0xc1
        .long   0x123456ff
        .word   0x19          | 55: asr.8 n=7 x=1 s=0xc1
        .long   0x123456ff
        .word   0x19          | 56: asr.8 n=8 x=0 s=0xc1
        .long   0x123456ff
        .word   0x19          | 57: asr.8 n=9 x=1 s=0xc1
        .long   0x123456ff
        .word   0x19          | 58: asr.8 n=15 x=0 s=0xc1
        .long   0x123456ff
        .word   0x19          | 59: asr.8 n=16 x=1 s=0xc1
        .long   0x123456ff
        .word   0x19          | 60: asr.8 n=17 x=0 s=0xc1
        .long   0x123456ff
        .word   0x19          | 61: asr.8 n=31 x=1 s=0xc1
        .long   0x123456ff
        .word   0x19          | 62: asr.8 n=32 x=0 s=0xc1
        .long   0x123456ff
        .word   0x19          | 63: asr.8 n=33 x=1 s=0xc1
        .long   0x123456ff
        .word   0x19          | 64: asr.8 n=40 x=0 s=0xc1
        .long   0x123456ff
        .word   0x19          | 65: asr.8 n=63 x=1 s=0xc1
        .long   0x123456c1
        .word   0x18          | 66: asr.8 n=64 x=1 s=0xc1
        .long   0x123456f8
        .word   0x08          | 67: asr.8 n=259 x=0 s=0xc1
        .long   0xabcd4001
        .word   0x10          | 68: asr.16 n=0 x=1 s=0x4001
        .long   0xabcd4001
        .word   0x00          | 69: asr.16 n=0 x=0 s=0x4001
        .long   0xabcd2000
        .word   0x11          | 70: asr.16 n=1 x=1 s=0x4001
        .long   0xabcd0800
        .word   0x00          | 71: asr.16 n=3 x=0 s=0x4001
        .long   0xabcd0080
        .word   0x00          | 72: asr.16 n=7 x=1 s=0x4001
        .long   0xabcd0040
        .word   0x00          | 73: asr.16 n=8 x=0 s=0x4001
        .long   0xabcd0020
        .word   0x00          | 74: asr.16 n=9 x=1 s=0x4001
        .long   0xabcd0000
        .word   0x15          | 75: asr.16 n=15 x=0 s=0x4001
        .long   0xabcd0000
        .word   0x04          | 76: asr.16 n=16 x=1 s=0x4001
        .long   0xabcd0000
        .word   0x04          | 77: asr.16 n=17 x=0 s=0x4001
        .long   0xabcd0000
        .word   0x04          | 78: asr.16 n=31 x=1 s=0x4001
        .long   0xabcd0000
        .word   0x04          | 79: asr.16 n=32 x=0 s=0x4001
        .long   0xabcd0000
        .word   0x04          | 80: asr.16 n=33 x=1 s=0x4001
        .long   0xabcd0000
        .word   0x04          | 81: asr.16 n=40 x=0 s=0x4001
        .long   0xabcd0000
        .word   0x04          | 82: asr.16 n=63 x=1 s=0x4001
        .long   0xabcd4001
        .word   0x10          | 83: asr.16 n=64 x=1 s=0x4001
        .long   0xabcd0800
        .word   0x00          | 84: asr.16 n=259 x=0 s=0x4001
        .long   0x80000001
        .word   0x18          | 85: asr.32 n=0 x=1 s=0x80000001
        .long   0x80000001
        .word   0x08          | 86: asr.32 n=0 x=0 s=0x80000001
        .long   0xc0000000
        .word   0x19          | 87: asr.32 n=1 x=1 s=0x80000001
        .long   0xf0000000
        .word   0x08          | 88: asr.32 n=3 x=0 s=0x80000001
        .long   0xff000000
        .word   0x08          | 89: asr.32 n=7 x=1 s=0x80000001
        .long   0xff800000
        .word   0x08          | 90: asr.32 n=8 x=0 s=0x80000001
        .long   0xffc00000
        .word   0x08          | 91: asr.32 n=9 x=1 s=0x80000001
        .long   0xffff0000
        .word   0x08          | 92: asr.32 n=15 x=0 s=0x80000001
        .long   0xffff8000
        .word   0x08          | 93: asr.32 n=16 x=1 s=0x80000001
        .long   0xffffc000
        .word   0x08          | 94: asr.32 n=17 x=0 s=0x80000001
        .long   0xffffffff
        .word   0x08          | 95: asr.32 n=31 x=1 s=0x80000001
        .long   0xffffffff
        .word   0x19          | 96: asr.32 n=32 x=0 s=0x80000001
        .long   0xffffffff
        .word   0x19          | 97: asr.32 n=33 x=1 s=0x80000001
        .long   0xffffffff
        .word   0x19          | 98: asr.32 n=40 x=0 s=0x80000001
        .long   0xffffffff
        .word   0x19          | 99: asr.32 n=63 x=1 s=0x80000001
        .long   0x80000001
        .word   0x18          | 100: asr.32 n=64 x=1 s=0x80000001
        .long   0xf0000000
        .word   0x08          | 101: asr.32 n=259 x=0 s=0x80000001
        .long   0x123456c1
        .word   0x18          | 102: lsl.8 n=0 x=1 s=0xc1
        .long   0x123456c1
        .word   0x08          | 103: lsl.8 n=0 x=0 s=0xc1
        .long   0x12345682
        .word   0x19          | 104: lsl.8 n=1 x=1 s=0xc1
        .long   0x12345608
        .word   0x00          | 105: lsl.8 n=3 x=0 s=0xc1
        .long   0x12345680
        .word   0x08          | 106: lsl.8 n=7 x=1 s=0xc1
        .long   0x12345600
        .word   0x15          | 107: lsl.8 n=8 x=0 s=0xc1
        .long   0x12345600
        .word   0x04          | 108: lsl.8 n=9 x=1 s=0xc1
        .long   0x12345600
        .word   0x04          | 109: lsl.8 n=15 x=0 s=0xc1
        .long   0x12345600
        .word   0x04          | 110: lsl.8 n=16 x=1 s=0xc1
        .long   0x12345600
        .word   0x04          | 111: lsl.8 n=17 x=0 s=0xc1
        .long   0x12345600
        .word   0x04          | 112: lsl.8 n=31 x=1 s=0xc1
        .long   0x12345600
        .word   0x04          | 113: lsl.8 n=32 x=0 s=0xc1
        .long   0x12345600
        .word   0x04          | 114: lsl.8 n=33 x=1 s=0xc1
        .long   0x12345600
        .word   0x04          | 115: lsl.8 n=40 x=0 s=0xc1
        .long   0x12345600
        .word   0x04          | 116: lsl.8 n=63 x=1 s=0xc1
        .long   0x123456c1
        .word   0x18          | 117: lsl.8 n=64 x=1 s=0xc1
        .long   0x12345608
        .word   0x00          | 118: lsl.8 n=259 x=0 s=0xc1
        .long   0xabcd4001
        .word   0x10          | 119: lsl.16 n=0 x=1 s=0x4001
        .long   0xabcd4001
        .word   0x00          | 120: lsl.16 n=0 x=0 s=0x4001
        .long   0xabcd8002
        .word   0x08          | 121: lsl.16 n=1 x=1 s=0x4001
        .long   0xabcd0008
        .word   0x00          | 122: lsl.16 n=3 x=0 s=0x4001
        .long   0xabcd0080
        .word   0x00          | 123: lsl.16 n=7 x=1 s=0x4001
        .long   0xabcd0100
        .word   0x00          | 124: lsl.16 n=8 x=0 s=0x4001
        .long   0xabcd0200
        .word   0x00          | 125: lsl.16 n=9 x=1 s=0x4001
        .long   0xabcd8000
        .word   0x08          | 126: lsl.16 n=15 x=0 s=0x4001
        .long   0xabcd0000
        .word   0x15          | 127: lsl.16 n=16 x=1 s=0x4001
        .long   0xabcd0000
        .word   0x04          | 128: lsl.16 n=17 x=0 s=0x4001
        .long   0xabcd0000
        .word   0x04          | 129: lsl.16 n=31 x=1 s=0x4001
        .long   0xabcd0000
        .word   0x04          | 130: lsl.16 n=32 x=0 s=0x4001
        .long   0xabcd0000
        .word   0x04          | 131: lsl.16 n=33 x=1 s=0x4001
        .long   0xabcd0000
        .word   0x04          | 132: lsl.16 n=40 x=0 s=0x4001
        .long   0xabcd0000
        .word   0x04          | 133: lsl.16 n=63 x=1 s=0x4001
        .long   0xabcd4001
        .word   0x10          | 134: lsl.16 n=64 x=1 s=0x4001
        .long   0xabcd0008
        .word   0x00          | 135: lsl.16 n=259 x=0 s=0x4001
        .long   0x80000001
        .word   0x18          | 136: lsl.32 n=0 x=1 s=0x80000001
        .long   0x80000001
        .word   0x08          | 137: lsl.32 n=0 x=0 s=0x80000001
        .long   0x00000002
        .word   0x11          | 138: lsl.32 n=1 x=1 s=0x80000001
        .long   0x00000008
        .word   0x00          | 139: lsl.32 n=3 x=0 s=0x80000001
        .long   0x00000080
        .word   0x00          | 140: lsl.32 n=7 x=1 s=0x80000001
        .long   0x00000100
        .word   0x00          | 141: lsl.32 n=8 x=0 s=0x80000001
        .long   0x00000200
        .word   0x00          | 142: lsl.32 n=9 x=1 s=0x80000001
        .long   0x00008000
        .word   0x00          | 143: lsl.32 n=15 x=0 s=0x80000001
        .long   0x00010000
        .word   0x00          | 144: lsl.32 n=16 x=1 s=0x80000001
        .long   0x00020000
        .word   0x00          | 145: lsl.32 n=17 x=0 s=0x80000001
        .long   0x80000000
        .word   0x08          | 146: lsl.32 n=31 x=1 s=0x80000001
        .long   0x00000000
        .word   0x15          | 147: lsl.32 n=32 x=0 s=0x80000001
        .long   0x00000000
        .word   0x04          | 148: lsl.32 n=33 x=1 s=0x80000001
        .long   0x00000000
        .word   0x04          | 149: lsl.32 n=40 x=0 s=0x80000001
        .long   0x00000000
        .word   0x04          | 150: lsl.32 n=63 x=1 s=0x80000001
        .long   0x80000001
        .word   0x18          | 151: lsl.32 n=64 x=1 s=0x80000001
        .long   0x00000008
        .word   0x00          | 152: lsl.32 n=259 x=0 s=0x80000001
        .long   0x123456c1
        .word   0x18          | 153: lsr.8 n=0 x=1 s=0xc1
        .long   0x123456c1
        .word   0x08          | 154: lsr.8 n=0 x=0 s=0xc1
        .long   0x12345660
        .word   0x11          | 155: lsr.8 n=1 x=1 s=0xc1
        .long   0x12345618
        .word   0x00          | 156: lsr.8 n=3 x=0 s=0xc1
        .long   0x12345601
        .word   0x11          | 157: lsr.8 n=7 x=1 s=0xc1
        .long   0x12345600
        .word   0x15          | 158: lsr.8 n=8 x=0 s=0xc1
        .long   0x12345600
        .word   0x04          | 159: lsr.8 n=9 x=1 s=0xc1
        .long   0x12345600
        .word   0x04          | 160: lsr.8 n=15 x=0 s=0xc1
        .long   0x12345600
        .word   0x04          | 161: lsr.8 n=16 x=1 s=0xc1
        .long   0x12345600
        .word   0x04          | 162: lsr.8 n=17 x=0 s=0xc1
        .long   0x12345600
        .word   0x04          | 163: lsr.8 n=31 x=1 s=0xc1
        .long   0x12345600
        .word   0x04          | 164: lsr.8 n=32 x=0 s=0xc1
        .long   0x12345600
        .word   0x04          | 165: lsr.8 n=33 x=1 s=0xc1
        .long   0x12345600
        .word   0x04          | 166: lsr.8 n=40 x=0 s=0xc1
        .long   0x12345600
        .word   0x04          | 167: lsr.8 n=63 x=1 s=0xc1
        .long   0x123456c1
        .word   0x18          | 168: lsr.8 n=64 x=1 s=0xc1
        .long   0x12345618
        .word   0x00          | 169: lsr.8 n=259 x=0 s=0xc1
        .long   0xabcd4001
        .word   0x10          | 170: lsr.16 n=0 x=1 s=0x4001
        .long   0xabcd4001
        .word   0x00          | 171: lsr.16 n=0 x=0 s=0x4001
        .long   0xabcd2000
        .word   0x11          | 172: lsr.16 n=1 x=1 s=0x4001
        .long   0xabcd0800
        .word   0x00          | 173: lsr.16 n=3 x=0 s=0x4001
        .long   0xabcd0080
        .word   0x00          | 174: lsr.16 n=7 x=1 s=0x4001
        .long   0xabcd0040
        .word   0x00          | 175: lsr.16 n=8 x=0 s=0x4001
        .long   0xabcd0020
        .word   0x00          | 176: lsr.16 n=9 x=1 s=0x4001
        .long   0xabcd0000
        .word   0x15          | 177: lsr.16 n=15 x=0 s=0x4001
        .long   0xabcd0000
        .word   0x04          | 178: lsr.16 n=16 x=1 s=0x4001
        .long   0xabcd0000
        .word   0x04          | 179: lsr.16 n=17 x=0 s=0x4001
        .long   0xabcd0000
        .word   0x04          | 180: lsr.16 n=31 x=1 s=0x4001
        .long   0xabcd0000
        .word   0x04          | 181: lsr.16 n=32 x=0 s=0x4001
        .long   0xabcd0000
        .word   0x04          | 182: lsr.16 n=33 x=1 s=0x4001
        .long   0xabcd0000
        .word   0x04          | 183: lsr.16 n=40 x=0 s=0x4001
        .long   0xabcd0000
        .word   0x04          | 184: lsr.16 n=63 x=1 s=0x4001
        .long   0xabcd4001
        .word   0x10          | 185: lsr.16 n=64 x=1 s=0x4001
        .long   0xabcd0800
        .word   0x00          | 186: lsr.16 n=259 x=0 s=0x4001
        .long   0x80000001
        .word   0x18          | 187: lsr.32 n=0 x=1 s=0x80000001
        .long   0x80000001
        .word   0x08          | 188: lsr.32 n=0 x=0 s=0x80000001
        .long   0x40000000
        .word   0x11          | 189: lsr.32 n=1 x=1 s=0x80000001
        .long   0x10000000
        .word   0x00          | 190: lsr.32 n=3 x=0 s=0x80000001
        .long   0x01000000
        .word   0x00          | 191: lsr.32 n=7 x=1 s=0x80000001
        .long   0x00800000
        .word   0x00          | 192: lsr.32 n=8 x=0 s=0x80000001
        .long   0x00400000
        .word   0x00          | 193: lsr.32 n=9 x=1 s=0x80000001
        .long   0x00010000
        .word   0x00          | 194: lsr.32 n=15 x=0 s=0x80000001
        .long   0x00008000
        .word   0x00          | 195: lsr.32 n=16 x=1 s=0x80000001
        .long   0x00004000
        .word   0x00          | 196: lsr.32 n=17 x=0 s=0x80000001
        .long   0x00000001
        .word   0x00          | 197: lsr.32 n=31 x=1 s=0x80000001
        .long   0x00000000
        .word   0x15          | 198: lsr.32 n=32 x=0 s=0x80000001
        .long   0x00000000
        .word   0x04          | 199: lsr.32 n=33 x=1 s=0x80000001
        .long   0x00000000
        .word   0x04          | 200: lsr.32 n=40 x=0 s=0x80000001
        .long   0x00000000
        .word   0x04          | 201: lsr.32 n=63 x=1 s=0x80000001
        .long   0x80000001
        .word   0x18          | 202: lsr.32 n=64 x=1 s=0x80000001
        .long   0x10000000
        .word   0x00          | 203: lsr.32 n=259 x=0 s=0x80000001
        .long   0x123456c1
        .word   0x18          | 204: rol.8 n=0 x=1 s=0xc1
        .long   0x123456c1
        .word   0x08          | 205: rol.8 n=0 x=0 s=0xc1
        .long   0x12345683
        .word   0x19          | 206: rol.8 n=1 x=1 s=0xc1
        .long   0x1234560e
        .word   0x00          | 207: rol.8 n=3 x=0 s=0xc1
        .long   0x123456e0
        .word   0x18          | 208: rol.8 n=7 x=1 s=0xc1
        .long   0x123456c1
        .word   0x09          | 209: rol.8 n=8 x=0 s=0xc1
        .long   0x12345683
        .word   0x19          | 210: rol.8 n=9 x=1 s=0xc1
        .long   0x123456e0
        .word   0x08          | 211: rol.8 n=15 x=0 s=0xc1
        .long   0x123456c1
        .word   0x19          | 212: rol.8 n=16 x=1 s=0xc1
        .long   0x12345683
        .word   0x09          | 213: rol.8 n=17 x=0 s=0xc1
        .long   0x123456e0
        .word   0x18          | 214: rol.8 n=31 x=1 s=0xc1
        .long   0x123456c1
        .word   0x09          | 215: rol.8 n=32 x=0 s=0xc1
        .long   0x12345683
        .word   0x19          | 216: rol.8 n=33 x=1 s=0xc1
        .long   0x123456c1
        .word   0x09          | 217: rol.8 n=40 x=0 s=0xc1
        .long   0x123456e0
        .word   0x18          | 218: rol.8 n=63 x=1 s=0xc1
        .long   0x123456c1
        .word   0x18          | 219: rol.8 n=64 x=1 s=0xc1
        .long   0x1234560e
        .word   0x00          | 220: rol.8 n=259 x=0 s=0xc1
        .long   0xabcd4001
        .word   0x10          | 221: rol.16 n=0 x=1 s=0x4001
        .long   0xabcd4001
        .word   0x00          | 222: rol.16 n=0 x=0 s=0x4001
        .long   0xabcd8002
        .word   0x18          | 223: rol.16 n=1 x=1 s=0x4001
        .long   0xabcd000a
        .word   0x00          | 224: rol.16 n=3 x=0 s=0x4001
        .long   0xabcd00a0
        .word   0x10          | 225: rol.16 n=7 x=1 s=0x4001
        .long   0xabcd0140
        .word   0x00          | 226: rol.16 n=8 x=0 s=0x4001
        .long   0xabcd0280
        .word   0x10          | 227: rol.16 n=9 x=1 s=0x4001
        .long   0xabcda000
        .word   0x08          | 228: rol.16 n=15 x=0 s=0x4001
        .long   0xabcd4001
        .word   0x11          | 229: rol.16 n=16 x=1 s=0x4001
        .long   0xabcd8002
        .word   0x08          | 230: rol.16 n=17 x=0 s=0x4001
        .long   0xabcda000
        .word   0x18          | 231: rol.16 n=31 x=1 s=0x4001
        .long   0xabcd4001
        .word   0x01          | 232: rol.16 n=32 x=0 s=0x4001
        .long   0xabcd8002
        .word   0x18          | 233: rol.16 n=33 x=1 s=0x4001
        .long   0xabcd0140
        .word   0x00          | 234: rol.16 n=40 x=0 s=0x4001
        .long   0xabcda000
        .word   0x18          | 235: rol.16 n=63 x=1 s=0x4001
        .long   0xabcd4001
        .word   0x10          | 236: rol.16 n=64 x=1 s=0x4001
        .long   0xabcd000a
        .word   0x00          | 237: rol.16 n=259 x=0 s=0x4001
        .long   0x80000001
        .word   0x18          | 238: rol.32 n=0 x=1 s=0x80000001
        .long   0x80000001
        .word   0x08          | 239: rol.32 n=0 x=0 s=0x80000001
        .long   0x00000003
        .word   0x11          | 240: rol.32 n=1 x=1 s=0x80000001
        .long   0x0000000c
        .word   0x00          | 241: rol.32 n=3 x=0 s=0x80000001
        .long   0x000000c0
        .word   0x10          | 242: rol.32 n=7 x=1 s=0x80000001
        .long   0x00000180
        .word   0x00          | 243: rol.32 n=8 x=0 s=0x80000001
        .long   0x00000300
        .word   0x10          | 244: rol.32 n=9 x=1 s=0x80000001
        .long   0x0000c000
        .word   0x00          | 245: rol.32 n=15 x=0 s=0x80000001
        .long   0x00018000
        .word   0x10          | 246: rol.32 n=16 x=1 s=0x80000001
        .long   0x00030000
        .word   0x00          | 247: rol.32 n=17 x=0 s=0x80000001
        .long   0xc0000000
        .word   0x18          | 248: rol.32 n=31 x=1 s=0x80000001
        .long   0x80000001
        .word   0x09          | 249: rol.32 n=32 x=0 s=0x80000001
        .long   0x00000003
        .word   0x11          | 250: rol.32 n=33 x=1 s=0x80000001
        .long   0x00000180
        .word   0x00          | 251: rol.32 n=40 x=0 s=0x80000001
        .long   0xc0000000
        .word   0x18          | 252: rol.32 n=63 x=1 s=0x80000001
        .long   0x80000001
        .word   0x18          | 253: rol.32 n=64 x=1 s=0x80000001
        .long   0x0000000c
        .word   0x00          | 254: rol.32 n=259 x=0 s=0x80000001
        .long   0x123456c1
        .word   0x18          | 255: ror.8 n=0 x=1 s=0xc1
        .long   0x123456c1
        .word   0x08          | 256: ror.8 n=0 x=0 s=0xc1
        .long   0x123456e0
        .word   0x19          | 257: ror.8 n=1 x=1 s=0xc1
        .long   0x12345638
        .word   0x00          | 258: ror.8 n=3 x=0 s=0xc1
        .long   0x12345683
        .word   0x19          | 259: ror.8 n=7 x=1 s=0xc1
        .long   0x123456c1
        .word   0x09          | 260: ror.8 n=8 x=0 s=0xc1
        .long   0x123456e0
        .word   0x19          | 261: ror.8 n=9 x=1 s=0xc1
        .long   0x12345683
        .word   0x09          | 262: ror.8 n=15 x=0 s=0xc1
        .long   0x123456c1
        .word   0x19          | 263: ror.8 n=16 x=1 s=0xc1
        .long   0x123456e0
        .word   0x09          | 264: ror.8 n=17 x=0 s=0xc1
        .long   0x12345683
        .word   0x19          | 265: ror.8 n=31 x=1 s=0xc1
        .long   0x123456c1
        .word   0x09          | 266: ror.8 n=32 x=0 s=0xc1
        .long   0x123456e0
        .word   0x19          | 267: ror.8 n=33 x=1 s=0xc1
        .long   0x123456c1
        .word   0x09          | 268: ror.8 n=40 x=0 s=0xc1
        .long   0x12345683
        .word   0x19          | 269: ror.8 n=63 x=1 s=0xc1
        .long   0x123456c1
        .word   0x18          | 270: ror.8 n=64 x=1 s=0xc1
        .long   0x12345638
        .word   0x00          | 271: ror.8 n=259 x=0 s=0xc1
        .long   0xabcd4001
        .word   0x10          | 272: ror.16 n=0 x=1 s=0x4001
        .long   0xabcd4001
        .word   0x00          | 273: ror.16 n=0 x=0 s=0x4001
        .long   0xabcda000
        .word   0x19          | 274: ror.16 n=1 x=1 s=0x4001
        .long   0xabcd2800
        .word   0x00          | 275: ror.16 n=3 x=0 s=0x4001
        .long   0xabcd0280
        .word   0x10          | 276: ror.16 n=7 x=1 s=0x4001
        .long   0xabcd0140
        .word   0x00          | 277: ror.16 n=8 x=0 s=0x4001
        .long   0xabcd00a0
        .word   0x10          | 278: ror.16 n=9 x=1 s=0x4001
        .long   0xabcd8002
        .word   0x09          | 279: ror.16 n=15 x=0 s=0x4001
        .long   0xabcd4001
        .word   0x10          | 280: ror.16 n=16 x=1 s=0x4001
        .long   0xabcda000
        .word   0x09          | 281: ror.16 n=17 x=0 s=0x4001
        .long   0xabcd8002
        .word   0x19          | 282: ror.16 n=31 x=1 s=0x4001
        .long   0xabcd4001
        .word   0x00          | 283: ror.16 n=32 x=0 s=0x4001
        .long   0xabcda000
        .word   0x19          | 284: ror.16 n=33 x=1 s=0x4001
        .long   0xabcd0140
        .word   0x00          | 285: ror.16 n=40 x=0 s=0x4001
        .long   0xabcd8002
        .word   0x19          | 286: ror.16 n=63 x=1 s=0x4001
        .long   0xabcd4001
        .word   0x10          | 287: ror.16 n=64 x=1 s=0x4001
        .long   0xabcd2800
        .word   0x00          | 288: ror.16 n=259 x=0 s=0x4001
        .long   0x80000001
        .word   0x18          | 289: ror.32 n=0 x=1 s=0x80000001
        .long   0x80000001
        .word   0x08          | 290: ror.32 n=0 x=0 s=0x80000001
        .long   0xc0000000
        .word   0x19          | 291: ror.32 n=1 x=1 s=0x80000001
        .long   0x30000000
        .word   0x00          | 292: ror.32 n=3 x=0 s=0x80000001
        .long   0x03000000
        .word   0x10          | 293: ror.32 n=7 x=1 s=0x80000001
        .long   0x01800000
        .word   0x00          | 294: ror.32 n=8 x=0 s=0x80000001
        .long   0x00c00000
        .word   0x10          | 295: ror.32 n=9 x=1 s=0x80000001
        .long   0x00030000
        .word   0x00          | 296: ror.32 n=15 x=0 s=0x80000001
        .long   0x00018000
        .word   0x10          | 297: ror.32 n=16 x=1 s=0x80000001
        .long   0x0000c000
        .word   0x00          | 298: ror.32 n=17 x=0 s=0x80000001
        .long   0x00000003
        .word   0x10          | 299: ror.32 n=31 x=1 s=0x80000001
        .long   0x80000001
        .word   0x09          | 300: ror.32 n=32 x=0 s=0x80000001
        .long   0xc0000000
        .word   0x19          | 301: ror.32 n=33 x=1 s=0x80000001
        .long   0x01800000
        .word   0x00          | 302: ror.32 n=40 x=0 s=0x80000001
        .long   0x00000003
        .word   0x10          | 303: ror.32 n=63 x=1 s=0x80000001
        .long   0x80000001
        .word   0x18          | 304: ror.32 n=64 x=1 s=0x80000001
        .long   0x30000000
        .word   0x00          | 305: ror.32 n=259 x=0 s=0x80000001
        .long   0x123456c1
        .word   0x19          | 306: roxl.8 n=0 x=1 s=0xc1
        .long   0x123456c1
        .word   0x08          | 307: roxl.8 n=0 x=0 s=0xc1
        .long   0x12345683
        .word   0x19          | 308: roxl.8 n=1 x=1 s=0xc1
        .long   0x1234560b
        .word   0x00          | 309: roxl.8 n=3 x=0 s=0xc1
        .long   0x123456f0
        .word   0x08          | 310: roxl.8 n=7 x=1 s=0xc1
        .long   0x12345660
        .word   0x11          | 311: roxl.8 n=8 x=0 s=0xc1
        .long   0x123456c1
        .word   0x19          | 312: roxl.8 n=9 x=1 s=0xc1
        .long   0x12345658
        .word   0x00          | 313: roxl.8 n=15 x=0 s=0xc1
        .long   0x123456f0
        .word   0x08          | 314: roxl.8 n=16 x=1 s=0xc1
        .long   0x12345660
        .word   0x11          | 315: roxl.8 n=17 x=0 s=0xc1
        .long   0x1234561e
        .word   0x00          | 316: roxl.8 n=31 x=1 s=0xc1
        .long   0x1234562c
        .word   0x00          | 317: roxl.8 n=32 x=0 s=0xc1
        .long   0x12345678
        .word   0x00          | 318: roxl.8 n=33 x=1 s=0xc1
        .long   0x12345616
        .word   0x00          | 319: roxl.8 n=40 x=0 s=0xc1
        .long   0x123456c1
        .word   0x19          | 320: roxl.8 n=63 x=1 s=0xc1
        .long   0x123456c1
        .word   0x19          | 321: roxl.8 n=64 x=1 s=0xc1
        .long   0x1234560b
        .word   0x00          | 322: roxl.8 n=259 x=0 s=0xc1
        .long   0xabcd4001
        .word   0x11          | 323: roxl.16 n=0 x=1 s=0x4001
        .long   0xabcd4001
        .word   0x00          | 324: roxl.16 n=0 x=0 s=0x4001
        .long   0xabcd8003
        .word   0x08          | 325: roxl.16 n=1 x=1 s=0x4001
        .long   0xabcd0009
        .word   0x00          | 326: roxl.16 n=3 x=0 s=0x4001
        .long   0xabcd00d0
        .word   0x00          | 327: roxl.16 n=7 x=1 s=0x4001
        .long   0xabcd0120
        .word   0x00          | 328: roxl.16 n=8 x=0 s=0x4001
        .long   0xabcd0340
        .word   0x00          | 329: roxl.16 n=9 x=1 s=0x4001
        .long   0xabcd9000
        .word   0x08          | 330: roxl.16 n=15 x=0 s=0x4001
        .long   0xabcda000
        .word   0x19          | 331: roxl.16 n=16 x=1 s=0x4001
        .long   0xabcd4001
        .word   0x00          | 332: roxl.16 n=17 x=0 s=0x4001
        .long   0xabcd6800
        .word   0x00          | 333: roxl.16 n=31 x=1 s=0x4001
        .long   0xabcd9000
        .word   0x08          | 334: roxl.16 n=32 x=0 s=0x4001
        .long   0xabcda000
        .word   0x19          | 335: roxl.16 n=33 x=1 s=0x4001
        .long   0xabcd0048
        .word   0x00          | 336: roxl.16 n=40 x=0 s=0x4001
        .long   0xabcd1a00
        .word   0x00          | 337: roxl.16 n=63 x=1 s=0x4001
        .long   0xabcd4001
        .word   0x11          | 338: roxl.16 n=64 x=1 s=0x4001
        .long   0xabcd0009
        .word   0x00          | 339: roxl.16 n=259 x=0 s=0x4001
        .long   0x80000001
        .word   0x19          | 340: roxl.32 n=0 x=1 s=0x80000001
        .long   0x80000001
        .word   0x08          | 341: roxl.32 n=0 x=0 s=0x80000001
        .long   0x00000003
        .word   0x11          | 342: roxl.32 n=1 x=1 s=0x80000001
        .long   0x0000000a
        .word   0x00          | 343: roxl.32 n=3 x=0 s=0x80000001
        .long   0x000000e0
        .word   0x00          | 344: roxl.32 n=7 x=1 s=0x80000001
        .long   0x00000140
        .word   0x00          | 345: roxl.32 n=8 x=0 s=0x80000001
        .long   0x00000380
        .word   0x00          | 346: roxl.32 n=9 x=1 s=0x80000001
        .long   0x0000a000
        .word   0x00          | 347: roxl.32 n=15 x=0 s=0x80000001
        .long   0x0001c000
        .word   0x00          | 348: roxl.32 n=16 x=1 s=0x80000001
        .long   0x00028000
        .word   0x00          | 349: roxl.32 n=17 x=0 s=0x80000001
        .long   0xe0000000
        .word   0x08          | 350: roxl.32 n=31 x=1 s=0x80000001
        .long   0x40000000
        .word   0x11          | 351: roxl.32 n=32 x=0 s=0x80000001
        .long   0x80000001
        .word   0x19          | 352: roxl.32 n=33 x=1 s=0x80000001
        .long   0x000000a0
        .word   0x00          | 353: roxl.32 n=40 x=0 s=0x80000001
        .long   0x70000000
        .word   0x00          | 354: roxl.32 n=63 x=1 s=0x80000001
        .long   0x80000001
        .word   0x19          | 355: roxl.32 n=64 x=1 s=0x80000001
        .long   0x0000000a
        .word   0x00          | 356: roxl.32 n=259 x=0 s=0x80000001
        .long   0x123456c1
        .word   0x19          | 357: roxr.8 n=0 x=1 s=0xc1
        .long   0x123456c1
        .word   0x08          | 358: roxr.8 n=0 x=0 s=0xc1
        .long   0x123456e0
        .word   0x19          | 359: roxr.8 n=1 x=1 s=0xc1
        .long   0x12345658
        .word   0x00          | 360: roxr.8 n=3 x=0 s=0xc1
        .long   0x12345607
        .word   0x11          | 361: roxr.8 n=7 x=1 s=0xc1
        .long   0x12345682
        .word   0x19          | 362: roxr.8 n=8 x=0 s=0xc1
        .long   0x123456c1
        .word   0x19          | 363: roxr.8 n=9 x=1 s=0xc1
        .long   0x1234560b
        .word   0x00          | 364: roxr.8 n=15 x=0 s=0xc1
        .long   0x12345607
        .word   0x11          | 365: roxr.8 n=16 x=1 s=0xc1
        .long   0x12345682
        .word   0x19          | 366: roxr.8 n=17 x=0 s=0xc1
        .long   0x1234563c
        .word   0x00          | 367: roxr.8 n=31 x=1 s=0xc1
        .long   0x12345616
        .word   0x00          | 368: roxr.8 n=32 x=0 s=0xc1
        .long   0x1234560f
        .word   0x00          | 369: roxr.8 n=33 x=1 s=0xc1
        .long   0x1234562c
        .word   0x00          | 370: roxr.8 n=40 x=0 s=0xc1
        .long   0x123456c1
        .word   0x19          | 371: roxr.8 n=63 x=1 s=0xc1
        .long   0x123456c1
        .word   0x19          | 372: roxr.8 n=64 x=1 s=0xc1
        .long   0x12345658
        .word   0x00          | 373: roxr.8 n=259 x=0 s=0xc1
        .long   0xabcd4001
        .word   0x11          | 374: roxr.16 n=0 x=1 s=0x4001
        .long   0xabcd4001
        .word   0x00          | 375: roxr.16 n=0 x=0 s=0x4001
        .long   0xabcda000
        .word   0x19          | 376: roxr.16 n=1 x=1 s=0x4001
        .long   0xabcd4800
        .word   0x00          | 377: roxr.16 n=3 x=0 s=0x4001
        .long   0xabcd0680
        .word   0x00          | 378: roxr.16 n=7 x=1 s=0x4001
        .long   0xabcd0240
        .word   0x00          | 379: roxr.16 n=8 x=0 s=0x4001
        .long   0xabcd01a0
        .word   0x00          | 380: roxr.16 n=9 x=1 s=0x4001
        .long   0xabcd0004
        .word   0x11          | 381: roxr.16 n=15 x=0 s=0x4001
        .long   0xabcd8003
        .word   0x08          | 382: roxr.16 n=16 x=1 s=0x4001
        .long   0xabcd4001
        .word   0x00          | 383: roxr.16 n=17 x=0 s=0x4001
        .long   0xabcd000d
        .word   0x00          | 384: roxr.16 n=31 x=1 s=0x4001
        .long   0xabcd0004
        .word   0x11          | 385: roxr.16 n=32 x=0 s=0x4001
        .long   0xabcd8003
        .word   0x08          | 386: roxr.16 n=33 x=1 s=0x4001
        .long   0xabcd0900
        .word   0x00          | 387: roxr.16 n=40 x=0 s=0x4001
        .long   0xabcd0034
        .word   0x00          | 388: roxr.16 n=63 x=1 s=0x4001
        .long   0xabcd4001
        .word   0x11          | 389: roxr.16 n=64 x=1 s=0x4001
        .long   0xabcd4800
        .word   0x00          | 390: roxr.16 n=259 x=0 s=0x4001
        .long   0x80000001
        .word   0x19          | 391: roxr.32 n=0 x=1 s=0x80000001
        .long   0x80000001
        .word   0x08          | 392: roxr.32 n=0 x=0 s=0x80000001
        .long   0xc0000000
        .word   0x19          | 393: roxr.32 n=1 x=1 s=0x80000001
        .long   0x50000000
        .word   0x00          | 394: roxr.32 n=3 x=0 s=0x80000001
        .long   0x07000000
        .word   0x00          | 395: roxr.32 n=7 x=1 s=0x80000001
        .long   0x02800000
        .word   0x00          | 396: roxr.32 n=8 x=0 s=0x80000001
        .long   0x01c00000
        .word   0x00          | 397: roxr.32 n=9 x=1 s=0x80000001
        .long   0x00050000
        .word   0x00          | 398: roxr.32 n=15 x=0 s=0x80000001
        .long   0x00038000
        .word   0x00          | 399: roxr.32 n=16 x=1 s=0x80000001
        .long   0x00014000
        .word   0x00          | 400: roxr.32 n=17 x=0 s=0x80000001
        .long   0x00000007
        .word   0x00          | 401: roxr.32 n=31 x=1 s=0x80000001
        .long   0x00000002
        .word   0x11          | 402: roxr.32 n=32 x=0 s=0x80000001
        .long   0x80000001
        .word   0x19          | 403: roxr.32 n=33 x=1 s=0x80000001
        .long   0x05000000
        .word   0x00          | 404: roxr.32 n=40 x=0 s=0x80000001
        .long   0x0000000e
        .word   0x00          | 405: roxr.32 n=63 x=1 s=0x80000001
        .long   0x80000001
        .word   0x19          | 406: roxr.32 n=64 x=1 s=0x80000001
        .long   0x50000000
        .word   0x00          | 407: roxr.32 n=259 x=0 s=0x80000001
        .long   0x00000000
        .word   0x06          | 408: asl.8 n=8 x=0 s=0x80
        .long   0x00000000
        .word   0x04          | 409: asl.8 n=8 x=1 s=0x0
        .long   0x00000080
        .word   0x0a          | 410: asl.8 n=1 x=0 s=0x40
        .long   0x0000ff81
        .word   0x08          | 411: asr.16 n=8 x=0 s=0x8100
        .long   0x00123456
        .word   0x00          | 412: lsr.32 n=8 x=1 s=0x12345678
        .long   0x00000100
        .word   0x11          | 413: lsl.32 n=8 x=0 s=0xff000001
        .long   0x00000180
        .word   0x00          | 414: rol.16 n=8 x=0 s=0x8001
        .long   0x00000081
        .word   0x09          | 415: ror.8 n=8 x=0 s=0x81
        .long   0x00000040
        .word   0x00          | 416: roxl.16 n=8 x=0 s=0x8000
        .long   0x00000003
        .word   0x00          | 417: roxr.8 n=8 x=1 s=0x1
        .long   0x00000001
        .word   0x11          | 418: roxl.32 n=1 x=1 s=0x80000000
        .long   0xf0000002
        .word   0x08          | 419: asr.32 n=3 x=0 s=0x80000010
        .long   0x00008000
        .word   0x0a          | 420: asl.16 n=1 x=0 s=0x4000
        .long   0x00008000
        .word   0x19          | 421: asl.16 n=1 x=1 s=0xc000
        .long   0x0000c000
        .word   0x19          | 422: asr.16 n=1 x=0 s=0x8001
        .long   0x00000002
        .word   0x11          | 423: lsl.16 n=1 x=0 s=0x8001
        .long   0x00000000
        .word   0x15          | 424: lsr.16 n=1 x=1 s=0x1
        .long   0x00000001
        .word   0x01          | 425: rol.16 n=1 x=0 s=0x8000
        .long   0x00008000
        .word   0x09          | 426: ror.16 n=1 x=0 s=0x1
        .long   0x00000001
        .word   0x11          | 427: roxl.16 n=1 x=1 s=0x8000
        .long   0x00000001
        .word   0x00          | 428: roxl.16 n=1 x=1 s=0x0
        .long   0x00000000
        .word   0x15          | 429: roxr.16 n=1 x=0 s=0x1
        .long   0x00008000
        .word   0x08          | 430: roxr.16 n=1 x=1 s=0x0
        .long   0x00000000
        .word   0x04          | 431: lsr.16 n=1 x=1 s=0x0
