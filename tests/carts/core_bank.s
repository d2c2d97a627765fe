| Z80 bank window: the 68000 loads a Z80 program and lets it run; the Z80 reads a cartridge
| byte through the window at bank 0, re-banks to work RAM and writes a marker there, which the
| 68000 waits for and copies into its verdict.
        .include "cart.inc"
        CART_VECTORS
        CART_HEADER "CORE BANK"

| Work RAM: the verdict the test reads.
        .equ    ran, 0xFF0000           | long "RUN1" once the 68000 runs the cartridge
        .equ    seen, 0xFF0004          | 3 bytes: the Z80's bytes at FF0100-FF0102 as read back
        .equ    zram_seen, 0xFF0007     | byte: Z80 RAM 1000 read back over the 68000's bus
        .equ    done, 0xFF0008          | long "DONE", or "TIME" when the marker never came
        .equ    polls, 0xFF000C         | long: wait-loop passes before the marker came
        .equ    marker, 0xFF0100        | written by the Z80 through its window

start:
        move.w  #0x2700,sr
        move.l  #0x52554E31,ran
        Z80_LOAD_AND_RUN

        moveq   #0,d1
3:      addq.l  #1,d1
        cmp.l   #400000,d1
        beq.s   timeout
        cmp.b   #0x5A,marker
        bne.s   3b
        move.l  d1,polls
        move.b  marker,seen
        move.b  marker+1,seen+1
        move.b  marker+2,seen+2

        Z80_BUS_TAKE                    | read the Z80's own RAM over the 68000's bus
        move.b  Z80_RAM+0x1000,zram_seen
        move.w  #0x0000,Z80_BUSREQ
        move.l  #0x444F4E45,done
        bra.s   idle
timeout:
        move.l  #0x54494D45,done
idle:
        bra.s   idle

trap_default:
        move.l  #0x54524150,done        | "TRAP"
        bra.s   idle

        Z80_PROGRAM "core_bank_z80.bin"
        .even

        CART_END
