| Engine test cartridge: a main loop of NOPs and a BRA that counts its turns, and a level-6
| handler that counts interrupts and returns. The test raises the interrupt and checks that
| the loop carries on where it was interrupted.
        .include "cart.inc"
        .text
        CART_VECTORS level6=vblank
        CART_HEADER "M68K NOP BRA"

        .equ    LOOPS, 0xFF0000         | long: turns of the main loop
        .equ    IRQS,  0xFF0004         | long: interrupts taken
        .equ    MARK,  0xFF0008         | long: 0x600DF00D once the loop has started

start:  move.l  #0x600DF00D, (MARK).l
        move.w  #0x2000, sr             | supervisor, interrupts enabled
loop:   nop
        nop
        nop
        addq.l  #1, (LOOPS).l
        bra.s   loop

vblank: addq.l  #1, (IRQS).l
        rte

trap_default:
        bra.s   trap_default
