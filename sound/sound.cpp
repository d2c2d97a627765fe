// The sound record and the end-of-frame mix, the sound chips' port glue with its catch-up
// rendering, and the FM timers that programs read back through the status port.
#include "sound/sound.h"

#include <cstdlib>
#include <cstring>

#include "sound/fm.h"
#include "sound/sn76496.h"

sound_state snd;
int sound_tbl[262];

int32_t fm_timera_tab[1024];
int32_t fm_timerb_tab[256];

enum {
    LINES = 262,
    LINE_US = 64,  // one scanline in microseconds
    RATE_MIN = 8000,
    RATE_MAX = 44100,
    PSG_CLOCK = 3579545,
    FM_CLOCK = 7670453,
};

// ---- Sound record and mix ----

// The buffers are tracked apart from snd, which the machine's initialisation clears.
static int16_t* snd_blocks[5];

static void release_buffers(void)
{
    for (int16_t*& b : snd_blocks) {
        std::free(b);
        b = nullptr;
    }
}

int audio_buffers_live(void)
{
    int n = 0;
    for (int16_t* b : snd_blocks) n += b != nullptr;
    return n;
}

// Five silent buffers, in the order out_left, out_right, fm_left, fm_right, psg_buf.
static int allocate_buffers(int samples)
{
    for (int16_t*& b : snd_blocks) {
        b = (int16_t*)std::calloc((size_t)samples, sizeof(int16_t));
        if (!b) {
            release_buffers();
            return 0;
        }
    }
    snd.out_left = snd_blocks[0];
    snd.out_right = snd_blocks[1];
    snd.fm_left = snd_blocks[2];
    snd.fm_right = snd_blocks[3];
    snd.psg_buf = snd_blocks[4];
    return 1;
}

int audio_init(int rate)
{
    release_buffers();
    std::memset(&snd, 0, sizeof snd);
    if (rate < RATE_MIN || rate > RATE_MAX) return 0;
    snd.sample_rate = rate;
    snd.frame_samples = rate / 60;
    if (!allocate_buffers(snd.frame_samples)) {
        std::memset(&snd, 0, sizeof snd);
        return 0;
    }
    SN76496_sh_start(PSG_CLOCK, 100, rate);
    // Only the first call creates the chip; later ones leave it as it is.
    YM2612Init(1, FM_CLOCK, rate, nullptr, nullptr);
    snd.enabled = 1;
    for (int line = 0; line < LINES; line++) sound_tbl[line] = line * snd.frame_samples / LINES;
    return 0;
}

// A wrapped sum would be a loud click: the mix saturates.
static inline int16_t mix(int fm, int psg_half)
{
    int v = fm + psg_half;
    if (v > 32767) v = 32767;
    if (v < -32768) v = -32768;
    return (int16_t)v;
}

void audio_update(void)
{
    if (!snd.enabled) return;
    int16_t* fm[2] = {snd.fm_left + snd.fm_done, snd.fm_right + snd.fm_done};
    YM2612UpdateOne(0, fm, snd.frame_samples - snd.fm_done);
    SN76496Update(0, snd.psg_buf + snd.psg_done, snd.frame_samples - snd.psg_done);
    for (int i = 0; i < snd.frame_samples; i++) {
        int h = snd.psg_buf[i] / 2;
        snd.out_left[i] = mix(snd.fm_left[i], h);
        snd.out_right[i] = mix(snd.fm_right[i], h);
    }
}

// ---- FM timers ----
// Free-running counters in microseconds, advanced a line at a time. A timer counts while its
// load bit in register 0x27 is set and reloads itself at every overflow, as on the chip:
// sound drivers rewrite 0x27 every line or two to acknowledge timer A with the load bits
// still set, and timer B must keep its tempo through those writes.

struct fm_timer {
    int32_t running;  // the load bit
    int32_t flag_enable;
    int32_t count_us;  // time since the last overflow or start
    int32_t period_us;
    int32_t value;
};

static uint8_t fm_status;
static fm_timer timer[2];  // A, B
static uint8_t fm_latch[2];

// Periods for the 7,670,453 Hz clock (timer A counts every 144 clocks, timer B every 2,304),
// computed in single precision and truncated.
void sound_init(void)
{
    for (int n = 0; n < 1024; n++) fm_timera_tab[n] = (int32_t)((float)(72 * (1024 - n)) / 3.8352268f);
    for (int n = 0; n < 256; n++) fm_timerb_tab[n] = (int32_t)((float)(1152 * (256 - n)) / 3.8352268f);
}

void sound_reset(void)
{
    if (snd.enabled) YM2612ResetChip(0);
}

// A new value changes the period of a running count; the time already counted stays, so
// a driver that reloads timer B's value at every tick keeps its tempo.
static void set_timer_a(int32_t value)
{
    timer[0].value = value;
    timer[0].period_us = fm_timera_tab[value];
}

static void set_timer_b(int32_t value)
{
    timer[1].value = value;
    timer[1].period_us = fm_timerb_tab[value];
}

// A load bit going from 0 to 1 starts a full period; one that stays set leaves the count
// alone; a cleared one stops the timer.
static void set_load(fm_timer* t, int load)
{
    if (load && !t->running) t->count_us = 0;
    t->running = load;
}

// Register 0x27: bits 0-1 load timers A and B, bits 2-3 enable their flags, bits 4-5
// clear the flags.
static void timer_control(int data)
{
    set_load(&timer[0], data & 1);
    set_load(&timer[1], (data >> 1) & 1);
    timer[0].flag_enable = (data >> 2) & 1;
    timer[1].flag_enable = (data >> 3) & 1;
    if (data & 0x10) fm_status &= (uint8_t)~1;
    if (data & 0x20) fm_status &= (uint8_t)~2;
}

static void timer_write(int address, int data)
{
    switch (address) {
    case 0x24: set_timer_a((data << 2) | (timer[0].value & 3)); break;
    case 0x25: set_timer_a((timer[0].value & 0x3FC) | (data & 3)); break;
    case 0x26: set_timer_b(data); break;
    case 0x27: timer_control(data); break;
    default: break;
    }
}

// An overflow reloads the period and keeps what the line counted beyond it, so the flags
// come at the period's average rate. A period shortened below the count gives one
// overflow, not one a line until the count has run down. A timer loaded before any value
// was written has period 0 and overflows on every line.
void fm_update_timers(void)
{
    for (int i = 0; i < 2; i++) {
        fm_timer* t = &timer[i];
        if (!t->running) continue;
        t->count_us += LINE_US;
        if (t->count_us > t->period_us) {
            t->count_us = t->period_us > 0 ? t->count_us % t->period_us : 0;
            if (t->flag_enable) fm_status |= (uint8_t)(1 << i);
        }
    }
}

// ---- Port glue ----

void fm_write(int port, int data)
{
    data &= 0xFF;
    int part = (port >> 1) & 1;
    if (!(port & 1)) fm_latch[part] = (uint8_t)data;
    else if (part == 0) timer_write(fm_latch[0], data);
    if (!snd.enabled) return;
    // A single owed sample waits for the next write or the end of the frame.
    int owed = snd.fm_pos - snd.fm_done;
    if (owed > 1) {
        int16_t* buf[2] = {snd.fm_left + snd.fm_done, snd.fm_right + snd.fm_done};
        YM2612UpdateOne(0, buf, owed);
        snd.fm_done = snd.fm_pos;
    }
    YM2612Write(0, port & 3, data);
}

int fm_read(int port)
{
    (void)port;
    return fm_status;
}

void psg_write(int data)
{
    if (!snd.enabled) return;
    int owed = snd.psg_pos - snd.psg_done;
    if (owed > 1) {
        SN76496Update(0, snd.psg_buf + snd.psg_done, owed);
        snd.psg_done = snd.psg_pos;
    }
    SN76496Write(0, data & 0xFF);
}
