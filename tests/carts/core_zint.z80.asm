; Z80 side of the Z80-interrupt cartridge: counts mode-1 interrupts in its RAM. The handler
; re-enables interrupts at once, so an interrupt line left asserted would be taken again.
COUNT:  equ 0x1000
STARTED: equ 0x1001

        org 0
        di
        ld sp, 0x2000
        im 1
        ld a, 0x11
        ld (STARTED), a
        ei
idle:   jr idle

        ds 0x38-$
        push af
        ld a, (COUNT)
        inc a
        ld (COUNT), a
        pop af
        ei
        reti
