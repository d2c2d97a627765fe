| Z80 interrupts: the 68000 loads a Z80 program that counts its V-blank interrupts, lets it
| run, and idles; the test reads the count from Z80 RAM.
        .include "cart.inc"
        CART_VECTORS
        CART_HEADER "CORE ZINT"

        .equ    Z80_RAM, 0xA00000
        .equ    Z80_BUSREQ, 0xA11100
        .equ    Z80_RESET, 0xA11200
        .equ    ran, 0xFF0000           | long "RUN4" once the Z80 has been started

start:
        move.w  #0x2700,sr
        move.w  #0x0100,Z80_BUSREQ
        move.w  #0x0100,Z80_RESET
1:      btst    #0,Z80_BUSREQ
        bne.s   1b
        lea     z80_prog(pc),a0
        lea     Z80_RAM,a1
        move.w  #z80_prog_end-z80_prog-1,d0
2:      move.b  (a0)+,(a1)+
        dbra    d0,2b
        move.w  #0x0000,Z80_RESET
        move.w  #0x0000,Z80_BUSREQ
        move.w  #0x0100,Z80_RESET
        move.l  #0x52554E34,ran
idle:
        bra.s   idle

trap_default:
        bra.s   trap_default

        .even
z80_prog:
        .incbin "core_zint_z80.bin"
z80_prog_end:

| An image of whole kilobytes: an odd count of 512-byte units would make the loader take
| it for an interleaved copier image.
        .balign 1024, 0
