| CHK, TRAP #n, TRAPV, ILLEGAL and the line-A/line-F traps through a vector table of their own.
| Every exception appends (vector, stacked SR, stacked PC) to LOG; the program writes the
| entries it expects to EXPECT with immediates, so the test compares the two areas.
        .include "cart.inc"

        .equ    OUT, 0xFF0000           | [0] LOG end, [4] EXPECT end, [8..] results, [0xFC] done
        .equ    RESUME, 0xFF0080        | where the illegal-type handlers continue
        .equ    LOG, 0xFF0100
        .equ    EXPECT, 0xFF0400

        | vectors 0-63: reset, then the exceptions this program takes
        .long   0x00FFFE00, start, trap_default, trap_default
        .long   on_illegal, trap_default, on_chk, on_trapv
        .long   trap_default, trap_default, on_line_a, on_line_f
        .rept   20
        .long   trap_default
        .endr
        .long   on_trap0, on_trap1, on_trap2, on_trap3, on_trap4, on_trap5, on_trap6, on_trap7
        .long   on_trap8, on_trap9, on_trap10, on_trap11, on_trap12, on_trap13, on_trap14, on_trap15
        .rept   16
        .long   trap_default
        .endr
        CART_HEADER "FLOW VECTORS"

start:
        lea     LOG,a4
        lea     EXPECT,a5

        | TRAP #0 .. #15: vector 32 + n, the stacked PC is the next instruction
        move    #0x0000,ccr
        .irp    n,0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15
        trap    #\n
after_trap\n:
        .endr
        .irp    n,0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15
        EXPECT_ENTRY 32+\n, 0x2700, after_trap\n
        .endr

        | CHK.W inside the bounds: no exception, no flag change
        move.l  #0x7FFF0005,d1
        move    #0x0F,ccr
        chk     #5,d1
        move    sr,d0
        move.w  d0,OUT+8                | 0x270F
        moveq   #0,d1
        chk     #0,d1

        | CHK.W above the bound: N cleared, Z V C X kept, stacked PC past the immediate
        moveq   #6,d1
        move    #0x1F,ccr
        chk     #5,d1
after_chk1:
        EXPECT_ENTRY 6, 0x2717, after_chk1

        | CHK.W of a negative value: N set, whatever the bound
        move.w  #0x8000,d1
        move    #0x00,ccr
        chk     #100,d1
after_chk2:
        EXPECT_ENTRY 6, 0x2708, after_chk2

        | CHK.W against a negative bound: 0 is above it
        moveq   #0,d1
        move    #0x08,ccr
        chk     #-16,d1
after_chk3:
        EXPECT_ENTRY 6, 0x2700, after_chk3

        | CHK.W (A0)+ that traps still steps A0
        lea     bound3(pc),a0
        moveq   #4,d1
        chk     (a0)+,d1
after_chk4:
        EXPECT_ENTRY 6, 0x2700, after_chk4
        move.l  a0,OUT+0x0C
        move.l  #bound3+2,OUT+0x10

        | TRAPV: nothing with V clear, vector 7 with V set
        move    #0x00,ccr
        trapv
        move    #0x02,ccr
        trapv
after_trapv:
        EXPECT_ENTRY 7, 0x2702, after_trapv

        | ILLEGAL, an unclaimed opcode, line A and line F: the stacked PC is the opcode's own
        move    #0x00,ccr
        move.l  #after_ill1,RESUME
ill1:   illegal
after_ill1:
        EXPECT_ENTRY 4, 0x2700, ill1
        move.l  #after_ill2,RESUME
ill2:   .word   0x4AC8                  | TAS A0 does not exist
after_ill2:
        EXPECT_ENTRY 4, 0x2700, ill2
        move.l  #after_line_a,RESUME
line_a: .word   0xA123
after_line_a:
        EXPECT_ENTRY 10, 0x2700, line_a
        move.l  #after_line_f,RESUME
line_f: .word   0xF100
after_line_f:
        EXPECT_ENTRY 11, 0x2700, line_f

        | the handlers preserved the registers used here
        move.l  a4,OUT+0
        move.l  a5,OUT+4
        RESULTS_DONE

bound3: .word   3

| The TRAP handlers: each logs its own vector.
        .irp    n,0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15
on_trap\n:
        LOG_ENTRY 32+\n
        rte
        .endr

on_chk:
        LOG_ENTRY 6
        rte

on_trapv:
        LOG_ENTRY 7
        rte

| The stacked PC of these points at the opcode itself: continue at RESUME instead.
on_illegal:
        move.w  #4,(a4)+
        bra.s   log_and_resume
on_line_a:
        move.w  #10,(a4)+
        bra.s   log_and_resume
on_line_f:
        move.w  #11,(a4)+
log_and_resume:
        move.w  (a7),(a4)+
        move.l  2(a7),(a4)+
        move.l  RESUME,2(a7)
        rte

        RESULTS_TRAP
