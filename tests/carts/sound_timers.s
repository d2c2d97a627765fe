| FM timers: the 68000 loads a Z80 program that acknowledges timer A a line or two apart and
| counts timer B's overflows for 300 frames, waits 320 V-interrupts, and reads the count
| back from Z80 RAM into its verdict.
        .include "cart.inc"
        CART_VECTORS level6=vint
        CART_HEADER "SOUND TIMERS"

| Work RAM: the verdict the test reads.
        .equ    ran, 0xFF0000           | long "RUN5" once the Z80 has been started
        .equ    done, 0xFF0004          | long "DONE" once the count was read back, "TRAP"
        .equ    count, 0xFF0008         | word: timer B overflows, from Z80 RAM 1000-1001
        .equ    finished, 0xFF000A      | byte: Z80 RAM 1005, 0x77 when the Z80 counted to the end
        .equ    vints, 0xFF000C         | long: V-interrupts taken

start:
        move.w  #0x2700,sr
        Z80_LOAD_AND_RUN
        move.l  #0x52554E35,ran

        VINT_ON
        clr.l   vints
        move.w  #0x2000,sr
3:      cmpi.l  #320,vints
        blo.s   3b

        Z80_BUS_TAKE
        move.b  Z80_RAM+0x1001,d0       | the Z80's word, low byte first
        lsl.w   #8,d0
        move.b  Z80_RAM+0x1000,d0
        move.w  d0,count
        move.b  Z80_RAM+0x1005,finished
        move.w  #0x0000,Z80_BUSREQ
        move.l  #0x444F4E45,done
idle:
        bra.s   idle

vint:
        addq.l  #1,vints
        rte

trap_default:
        move.l  #0x54524150,done
        bra.s   trap_default

        Z80_PROGRAM "sound_timers_z80.bin"

        CART_END
