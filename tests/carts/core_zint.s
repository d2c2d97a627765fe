| Z80 interrupts: the 68000 loads a Z80 program that counts its V-blank interrupts, lets it
| run, and idles; the test reads the count from Z80 RAM.
        .include "cart.inc"
        CART_VECTORS
        CART_HEADER "CORE ZINT"

        .equ    ran, 0xFF0000           | long "RUN4" once the Z80 has been started

start:
        move.w  #0x2700,sr
        Z80_LOAD_AND_RUN
        move.l  #0x52554E34,ran
idle:
        bra.s   idle

trap_default:
        bra.s   trap_default

        Z80_PROGRAM "core_zint_z80.bin"

        CART_END
