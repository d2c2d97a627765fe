; Tralvin demo sound driver (Z80): a 16-step tune on FM channel 1, a PSG bass line on tone
; channel 0 and a noise drum streamed through the FM chip's DAC (channel 6). The V-blank
; interrupt (mode 1, RST 38h) ticks the sequencer; between ticks the main loop streams drum
; samples.
FM1A:    equ 0x4000
FM1D:    equ 0x4001
FM2A:    equ 0x4002
FM2D:    equ 0x4003
PSG:     equ 0x7F11
tick:    equ 0x1F00          ; set by the interrupt, cleared by the main loop
frames:  equ 0x1F01          ; frames left in the current step
pos:     equ 0x1F02          ; step 0-15
rnd:     equ 0x1F03          ; noise shift register
drum:    equ 0x1F04          ; drum samples still to play (16 bits)
STEP_FRAMES: equ 8

        org 0
        di
        im 1
        ld sp,0x1F00
        jp main

        ds 0x38-$
        push af
        ld a,1
        ld (tick),a
        pop af
        ei
        reti

main:
        xor a
        ld (tick),a
        ld (pos),a
        ld a,1
        ld (frames),a
        ld a,0x5A
        ld (rnd),a
        ld hl,0
        ld (drum),hl
        ld hl,fm_init_tab
init_loop:
        ld a,(hl)
        or a
        jr z,init_done
        ld b,a
        inc hl
        ld c,(hl)
        inc hl
        call fm1w
        jr init_loop
init_done:
        ld b,0xB6           ; channel 6 (the DAC) to both speakers
        ld c,0xC0
        call fm2w
        ld a,0x9F           ; all four PSG channels silent
        ld (PSG),a
        ld a,0xBF
        ld (PSG),a
        ld a,0xDF
        ld (PSG),a
        ld a,0xFF
        ld (PSG),a
        ei
loop:
        ld a,(tick)
        or a
        call nz,do_tick
        call dac_sample
        jr loop

do_tick:
        xor a
        ld (tick),a
        ld a,(frames)
        dec a
        ld (frames),a
        ret nz
        ld a,STEP_FRAMES
        ld (frames),a
        ld a,(pos)
        ld e,a
        inc a
        and 15
        ld (pos),a
        ld d,0
        ld hl,melody
        add hl,de
        ld a,(hl)
        push de
        call fm_note
        pop de
        ld hl,bass
        add hl,de
        ld a,(hl)
        push de
        call psg_note
        pop de
        ld hl,drums
        add hl,de
        ld a,(hl)
        or a
        ret z
        ld hl,1536
        ld (drum),hl
        ret

; a = note 0-7 (C4 to C5), or 0xFF for a rest: key off channel 1, then set the pitch and key on.
fm_note:
        push af
        ld b,0x28
        ld c,0x00
        call fm1w
        pop af
        cp 0xFF
        ret z
        add a,a
        ld e,a
        ld d,0
        ld hl,fnums
        add hl,de
        ld b,0xA4
        ld c,(hl)
        call fm1w
        inc hl
        ld b,0xA0
        ld c,(hl)
        call fm1w
        ld b,0x28
        ld c,0xF0
        jp fm1w

; a = bass note 0-3, or 0xFF for a rest.
psg_note:
        cp 0xFF
        jr nz,psg_on
        ld a,0x9F
        ld (PSG),a
        ret
psg_on:
        add a,a
        ld e,a
        ld d,0
        ld hl,periods
        add hl,de
        ld a,(hl)
        ld (PSG),a
        inc hl
        ld a,(hl)
        ld (PSG),a
        ld a,0x92
        ld (PSG),a
        ret

; One drum sample: noise from the shift register, scaled by a falling envelope, centred on 0x80.
dac_sample:
        ld hl,(drum)
        ld a,h
        or l
        ret z
        dec hl
        ld (drum),hl
        srl h
        rr l
        srl h
        rr l
        srl h
        rr l
        ld a,(rnd)
        srl a
        jr nc,no_tap
        xor 0xB8
no_tap:
        ld (rnd),a
        and l
        ld c,a
        ld a,l
        srl a
        ld b,a
        ld a,c
        sub b
        add a,0x80
        ld c,a
        ld b,0x2A
        jp fm1w

; FM register b = c, part I / part II; waits while the chip reports busy.
fm1w:
        ld a,(FM1A)
        rlca
        jr c,fm1w
        ld a,b
        ld (FM1A),a
        ld a,c
        ld (FM1D),a
        ret
fm2w:
        ld a,(FM1A)
        rlca
        jr c,fm2w
        ld a,b
        ld (FM2A),a
        ld a,c
        ld (FM2D),a
        ret

; Channel 1: algorithm 7 with feedback 5, operators 1 and 4 sounding (4 an octave up).
fm_init_tab:
        db 0x22,0x00, 0x27,0x00
        db 0x28,0x00, 0x28,0x01, 0x28,0x02, 0x28,0x04, 0x28,0x05, 0x28,0x06
        db 0x2B,0x80
        db 0x30,0x01, 0x34,0x01, 0x38,0x01, 0x3C,0x02
        db 0x40,0x10, 0x44,0x7F, 0x48,0x7F, 0x4C,0x1A
        db 0x50,0x1F, 0x54,0x1F, 0x58,0x1F, 0x5C,0x1F
        db 0x60,0x06, 0x64,0x06, 0x68,0x06, 0x6C,0x06
        db 0x70,0x03, 0x74,0x03, 0x78,0x03, 0x7C,0x03
        db 0x80,0x27, 0x84,0x27, 0x88,0x27, 0x8C,0x27
        db 0x90,0x00, 0x94,0x00, 0x98,0x00, 0x9C,0x00
        db 0xB0,0x2F, 0xB4,0xC0
        db 0

; Block and F-number (high byte, low byte) of C4 D4 E4 F4 G4 A4 B4 C5.
fnums:
        db 0x22,0x84, 0x22,0xD3, 0x23,0x2B, 0x23,0x5B, 0x23,0xC5, 0x24,0x3B, 0x24,0xBF, 0x2A,0x84
; PSG latch and data bytes of the tone periods of C3 F3 G3 A3.
periods:
        db 0x87,0x35, 0x81,0x28, 0x8B,0x23, 0x8C,0x1F
melody:
        db 0, 2, 4, 7,  6, 4, 2, 1,  0, 2, 4, 5,  4, 2, 1, 0
bass:
        db 0, 0xFF, 0, 0xFF,  2, 0xFF, 2, 0xFF,  3, 0xFF, 3, 0xFF,  1, 0xFF, 2, 0xFF
drums:
        db 1, 0, 0, 0,  1, 0, 1, 0,  1, 0, 0, 0,  1, 0, 1, 1
