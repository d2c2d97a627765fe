| Privilege violations from user mode: the program drops to user mode, tries each privileged
| instruction, and the violation handler logs (vector, stacked SR, stacked PC) and resumes
| after it; TRAP #0 brings it back to supervisor mode. The expected log is written beside it.
        .include "cart.inc"
        CART_VECTORS priv=on_priv, trap0=on_trap0
        CART_HEADER "FLOW PRIV"

        .equ    OUT, 0xFF0000           | results; [0xFC] done
        .equ    RESUME, 0xFF0080
        .equ    LOG, 0xFF0100
        .equ    EXPECT, 0xFF0400
        .equ    USER_STACK, 0xFF8000

| Runs one privileged instruction that must trap, and records what the log should hold.
        .macro  MUST_TRAP label, op, args:vararg
        move.l  #\label\()_after,RESUME
        move    #0x00,ccr
\label:
        \op    \args
\label\()_after:
        EXPECT_ENTRY 8, 0x0000, \label
        .endm

start:
        lea     LOG,a4
        lea     EXPECT,a5
        lea     USER_STACK,a0
        move    a0,usp
        move    usp,a1
        move.l  a1,OUT+0x00             | USER_STACK
        move.l  a7,OUT+0x04             | the supervisor stack, 0xFFFE00
        move    #0x0000,sr              | user mode: A7 becomes the user stack pointer
        move.l  a7,OUT+0x08             | USER_STACK

        movea.l #0x12345678,a2
        | allowed in user mode: MOVE from SR (on the 68000) and MOVE to CCR
        move    #0x1F,ccr
        move    sr,d0
        move.w  d0,OUT+0x0C             | 0x001F

        MUST_TRAP p_tosr, move, #0x2700,sr
        MUST_TRAP p_tosr_mem, move, (a4),sr
        MUST_TRAP p_stop, stop, #0x2700
        MUST_TRAP p_reset, reset
        MUST_TRAP p_rte, rte
        MUST_TRAP p_tou, move, a0,usp
        MUST_TRAP p_fru, move, usp,a2

        | still in user mode, on the user stack, A2 untouched by the failed MOVE USP
        move    sr,d0
        move.w  d0,OUT+0x0E             | 0x0000
        move.l  a7,OUT+0x10             | USER_STACK
        move.l  a2,OUT+0x14             | 0x12345678
        move.l  a4,OUT+0x18             | end of LOG
        move.l  a5,OUT+0x1C             | end of EXPECT
        trap    #0                      | back to supervisor mode, does not return

| Supervisor again: the trap frame sits on the supervisor stack.
in_super:
        move    sr,d0
        move.w  d0,OUT+0x20             | 0x2700
        move    usp,a1
        move.l  a1,OUT+0x24             | USER_STACK
        RESULTS_DONE

on_priv:
        LOG_ENTRY 8
        move.l  RESUME,2(a7)
        rte

on_trap0:
        move.l  a7,OUT+0x28             | 0xFFFE00 - 6
        move.w  (a7),OUT+0x2C           | stacked SR: user mode
        lea     0x00FFFE00,a7
        move.w  #0x2700,sr
        jmp     in_super

        RESULTS_TRAP
