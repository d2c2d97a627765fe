; Z80 side of the bank-window cartridge: read the cartridge through bank 0, then write a
; marker into the 68000's work RAM through bank FF0000. Progress bytes stay in Z80 RAM.
BANK:   equ 0x6000
WINDOW: equ 0x8000
STARTED: equ 0x1002
CARTBYTE: equ 0x1000
FINISHED: equ 0x1001

        org 0
        di
        ld sp, 0x2000
        ld a, 0x11
        ld (STARTED), a
        ld hl, BANK
        xor a                   ; bank 000000: nine zero bits
        ld b, 9
bank0:  ld (hl), a
        djnz bank0
        ld a, (WINDOW + 0x0100) ; cartridge byte at 000100: 'S' of "SEGA"
        ld (CARTBYTE), a
        xor a                   ; bank FF0000: a zero (bit 15), then eight ones
        ld (hl), a
        ld a, 1
        ld b, 8
bankff: ld (hl), a
        djnz bankff
        ld a, (CARTBYTE)
        ld (WINDOW + 0x0101), a ; FF0101
        ld a, 0xA5
        ld (WINDOW + 0x0102), a ; FF0102
        ld a, 0x5A
        ld (WINDOW + 0x0100), a ; FF0100: the marker, last
        ld a, 0x77
        ld (FINISHED), a
idle:   jr idle
