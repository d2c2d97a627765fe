| V-interrupt counting and the pad: sets the VDP up with V-interrupts on, counts level-6
| interrupts in work RAM, and keeps reading port 1 with TH high and low.
        .include "cart.inc"
        CART_VECTORS level6=vint
        CART_HEADER "CORE VINT"

        .equ    PAD1_DATA, 0xA10003
        .equ    PAD1_CTRL, 0xA10009

| Work RAM: the verdict the test reads.
        .equ    ran, 0xFF0000           | long "RUN2" once the 68000 runs the cartridge
        .equ    trapped, 0xFF0004       | long "TRAP" if an unexpected exception came
        .equ    vints, 0xFF0010         | long: V-interrupts taken
        .equ    pad_th_high, 0xFF0020   | byte: port 1 with TH high (C B right left down up)
        .equ    pad_th_low, 0xFF0021    | byte: port 1 with TH low (Start A 0 0 down up)
        .equ    vint_status, 0xFF0030   | word: VDP status read inside the last V-interrupt

start:
        move.w  #0x2700,sr
        move.l  #0x52554E32,ran
        VINT_ON
        move.w  #0x8F02,(a0)
        move.b  #0x40,PAD1_CTRL         | TH is an output
        clr.l   vints
        move.w  #0x2000,sr              | take interrupts from level 1 up
main:
        move.b  #0x40,PAD1_DATA
        nop
        nop
        move.b  PAD1_DATA,d0
        move.b  #0x00,PAD1_DATA
        nop
        nop
        move.b  PAD1_DATA,d1
        move.b  d0,pad_th_high
        move.b  d1,pad_th_low
        bra.s   main

vint:
        move.w  VDP_CTRL,vint_status
        addq.l  #1,vints
        rte

trap_default:
        move.l  #0x54524150,trapped
1:      bra.s   1b

        CART_END
