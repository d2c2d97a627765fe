// The YM2612 FM synthesiser: six channels of four operators, fixed point and table driven,
// rendered at the output rate. Records, shared tables and the chip's entry points.
#ifndef TRALVIN_SOUND_FM_H
#define TRALVIN_SOUND_FM_H

#include <cstdint>

struct fm_slot;

// Envelope phase handler: called when an operator's envelope counter reaches its end point.
typedef void (*fm_eg_handler)(fm_slot* slot);

// One operator. Rate rows point into the chip's own step tables; `ksr` indexes them.
struct fm_slot {
    const int* dt;           // row of the chip's detune table
    int tl;                  // total level, 0-4095 level units
    uint8_t ksr_shift;       // 3 - key-scale value
    const int* ar;           // attack row (or the rate-0 row)
    const int* dr;           // decay row
    const int* sr;           // sustain row
    int sl;                  // sustain level as an envelope counter value
    const int* rr;           // release row
    uint8_t ssg_eg;          // kept, not used
    uint8_t ksr;             // key code >> ksr_shift
    uint32_t mul;            // twice the frequency multiple (1 for multiple 0)
    uint32_t phase;          // phase counter, one sine cycle is 2^24
    uint32_t phase_step;     // per sample; 0xFFFFFFFF in slot[0] flags the channel for recompute
    fm_eg_handler eg_phase;  // the current envelope phase
    int env;                 // envelope counter 0..0x20000000
    int env_end;
    int env_step;
    int attack_step;
    int decay_step;
    int sustain_step;
    int release_step;
    int tll;            // the total level the output uses
    uint8_t am_on;      // tremolo enable
    uint32_t am_depth;  // channel tremolo depth x am_on
};

// One channel. The connect pointers route each operator's output to an accumulator of the
// renderer (a phase input of a later operator, or the channel's output by its pan).
struct fm_channel {
    fm_slot slot[4];  // register order: operator 1, 3, 2, 4
    uint8_t pan;      // 0 none, 1 right, 2 left, 3 both
    uint8_t algo;
    uint8_t fb;         // feedback shift, 0 = none
    int op1_out[2];     // operator 1's last two outputs, newest first
    int32_t* connect1;  // null in algorithm 5: operator 1 feeds operators 2, 3 and 4
    int32_t* connect2;
    int32_t* connect3;
    int32_t* connect4;
    int pms;        // vibrato depth 0-102
    int ams;        // tremolo depth in level units
    uint32_t fc;    // frequency step of the channel
    uint8_t fn_h;   // latched block / frequency high byte
    uint8_t kcode;  // key code 0-31
};

// Timer, status and step tables of one chip.
struct fm_state {
    uint8_t index;
    int clock;
    int rate;
    double freqbase;    // clock / rate / 144
    double timer_base;  // seconds per chip-timer tick
    uint8_t address;    // register address latched by port 0
    uint8_t irq;
    uint8_t irq_status_mask;
    uint8_t chip_status;
    uint32_t mode;  // last byte written to register 0x27
    int ta;
    int ta_count;
    uint8_t tb;
    int tb_count;
    int dt_table[8][32];
    int ar_table[94];
    int dr_table[94];
    void (*timer_handler)(int chip, int timer, int count, double base);
    void (*irq_handler)(int chip, int line);
    uint8_t timer_model;
};

// Channel 3's per-operator frequencies. Entry 0 is operator 3, 1 operator 1, 2 operator 2.
struct fm_3slot {
    uint32_t fc[3];
    uint8_t fn_h[3];
    uint8_t kcode[3];
};

struct ym2612_chip {
    uint8_t chip_type;  // 0x1C: LFO and pan registers present, six-channel key-on
    fm_state st;
    fm_3slot sl3;
    fm_channel* channels;
    uint32_t fn_table[2048];
    uint32_t lfo_count;
    uint32_t lfo_step;  // 0 = LFO off
    uint32_t lfo_freq[8];
    fm_channel ch[6];
    int address2;    // register address latched by port 2
    int dac_enable;  // 0 or 0x80
    int dac_out;     // the DAC sample, added to channel 6
};

// Shared tables, built by the first YM2612Init.
extern int* TL_TABLE;          // 12,460 signed levels: positive half then negative half
extern int SIN_TABLE[2048];    // sine as positions in TL_TABLE
extern int ENV_CURVE[8192];    // attack curve then linear decay curve
extern int OPN_LFO_wave[512];  // LFO triangle
extern ym2612_chip* FM2612;    // the chips, null until YM2612Init
extern int YM2612NumChips;

// Chip life cycle. YM2612Init returns 0, or -1 when the chips exist already or memory runs
// out. Without a chip every other call does nothing.
int YM2612Init(int num, int clock, int rate, void (*timer_handler)(int, int, int, double),
               void (*irq_handler)(int, int));
void YM2612ResetChip(int num);
void YM2612Shutdown(void);

// Port protocol (port & 3: 0/2 address of part 0/1, 1/3 data); returns the interrupt line.
int YM2612Write(int num, int port, int data);
int YM2612Read(int num, int port);
int YM2612TimerOver(int num, int timer);

// Renders length stereo samples into buffer[0] (left) and buffer[1] (right).
void YM2612UpdateOne(int num, int16_t** buffer, int length);

// Debug switch, 1 by default: operators and channels that cannot sound during a render are
// not rendered, and their counters are moved for the whole run at once. 0 renders every
// channel in full, the reference that the tests compare with; both give the same samples and
// leave the same chip records. What can sound is planned per channel and drawn afresh after
// a register write to the channel, a chip reset and a write of 0x22 or 0x2B: code that
// changes a chip record other than through its registers follows it with one of those.
extern int fm_skip_silent;

// Envelope phase handlers; an operator's eg_phase tells which phase it is in.
void FM_EG_AR(fm_slot* slot);
void FM_EG_DR(fm_slot* slot);
void FM_EG_SR(fm_slot* slot);
void FM_EG_Release(fm_slot* slot);

#endif
