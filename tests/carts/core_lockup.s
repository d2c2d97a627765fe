| A hang on the 68000's bus: after three V-interrupts the program reads 800000, where the
| console locks up; the instruction after it must never run.
        .include "cart.inc"
        CART_VECTORS level6=vint
        CART_HEADER "CORE LOCKUP"

| Work RAM: the verdict the test reads.
        .equ    ran, 0xFF0000           | long "RUN3" once the 68000 runs the cartridge
        .equ    after, 0xFF0008         | long "AFTR" if the program went on past the hang
        .equ    vints, 0xFF0010         | long: V-interrupts taken

start:
        move.w  #0x2700,sr
        move.l  #0x52554E33,ran
        move.w  VDP_CTRL,d0
        move.w  #0x8004,VDP_CTRL
        move.w  #0x8164,VDP_CTRL        | display and V-interrupts on
        move.w  #0x2000,sr
1:      cmp.l   #3,vints
        bne.s   1b
        tst.w   0x800000
        move.l  #0x41465452,after
2:      bra.s   2b

vint:
        addq.l  #1,vints
        rte

trap_default:
        bra.s   trap_default

        CART_END
