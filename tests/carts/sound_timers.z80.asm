; Z80 side of the FM-timer cartridge: starts timers A and B on a V-blank, then on every pass
; of its loop (a line or two apart) clears timer A's flag with both load bits still set, and
; counts timer B's overflows for 300 frames, clearing B's flag the same way.
FM_ADDR: equ 0x4000     ; part 0 address port; reads give the status
FM_DATA: equ 0x4001
COUNT:  equ 0x1000      ; word: timer B overflows seen
FRAMES: equ 0x1002      ; word: V-blank interrupts since the timers started
STARTED: equ 0x1004
FINISHED: equ 0x1005
SPAN:   equ 300

        org 0
        di
        jp main

        ds 0x38-$
        push hl
        ld hl, (FRAMES)
        inc hl
        ld (FRAMES), hl
        pop hl
        ei
        reti

main:   ld sp, 0x2000
        im 1
        ld hl, 0
        ld (COUNT), hl
        ld a, 0x24              ; timer A 1,019 = 0xFE << 2 | 3: 93 us
        ld (FM_ADDR), a
        ld a, 0xFE
        ld (FM_DATA), a
        ld a, 0x25
        ld (FM_ADDR), a
        ld a, 0x03
        ld (FM_DATA), a
        ld a, 0x26              ; timer B 0xC9: 16,520 us
        ld (FM_ADDR), a
        ld a, 0xC9
        ld (FM_DATA), a
        ld a, 0x27              ; the address stays 0x27 from here on
        ld (FM_ADDR), a
        ld a, 0x11
        ld (STARTED), a
        ei
        halt                    ; start on a V-blank
        ld hl, 0
        ld (FRAMES), hl
        ld a, 0x0F              ; load A and B, both flags enabled
        ld (FM_DATA), a
loop:   ld hl, (FRAMES)
        ld de, -SPAN
        add hl, de
        jr c, done
        ld a, (FM_ADDR)
        bit 1, a
        jr nz, tick
        ld a, 0x1F              ; clear A's flag, loads and enables kept
        ld (FM_DATA), a
        jr loop
tick:   ld hl, (COUNT)
        inc hl
        ld (COUNT), hl
        ld a, 0x2F              ; clear B's flag, loads and enables kept
        ld (FM_DATA), a
        jr loop
done:   ld a, 0x77
        ld (FINISHED), a
idle:   jr idle
