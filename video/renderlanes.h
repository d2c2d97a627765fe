// The layer merge rules computed on many pixels at once, for video/render.cpp: pixel bytes in
// the byte lanes of a 64-bit word (plain C++) or of an SSE2 register.
#ifndef TRALVIN_RENDERLANES_H
#define TRALVIN_RENDERLANES_H

#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && !defined(TRALVIN_RENDER_PLAIN)
#include <emmintrin.h>
#define RENDER_SSE2 1
#else
#define RENDER_SSE2 0
#endif

// ---- Byte lanes ----
// A mask is 0xFF in every lane where a condition holds and 0x00 elsewhere. No operation lets a
// carry or a shifted bit cross from one lane into the next.

// Eight pixels in the bytes of a 64-bit word, the first pixel in the lowest byte on a
// little-endian host (the order does not matter: every operation is lane by lane).
struct lanes8 {
    uint64_t v;
};

constexpr uint64_t LANE_ONES = 0x0101010101010101ull;

// 0x01 in the lanes of t that have bit 0 set (t holds only bit 0 of each lane) -> 0xFF there.
inline lanes8 lane_widen(uint64_t t) { return {t * 0xFF}; }

inline lanes8 lane_load(const uint8_t* p, lanes8)
{
    lanes8 x;
    memcpy(&x.v, p, 8);
    return x;
}
inline void lane_store(uint8_t* p, lanes8 x) { memcpy(p, &x.v, 8); }
inline lanes8 lane_splat(uint8_t c, lanes8) { return {c * LANE_ONES}; }
inline lanes8 lane_and(lanes8 a, lanes8 b) { return {a.v & b.v}; }
inline lanes8 lane_or(lanes8 a, lanes8 b) { return {a.v | b.v}; }
inline lanes8 lane_xor(lanes8 a, lanes8 b) { return {a.v ^ b.v}; }
inline lanes8 lane_andnot(lanes8 m, lanes8 x) { return {~m.v & x.v}; }  // x where m is clear
inline lanes8 lane_select(lanes8 m, lanes8 a, lanes8 b) { return {(a.v & m.v) | (b.v & ~m.v)}; }
// Bit 6 moves to bit 7 of the same lane: the only use, so the lanes hold nothing else.
inline lanes8 lane_bit6_to_7(lanes8 x) { return {(x.v & 0x40 * LANE_ONES) << 1}; }

constexpr unsigned lane_bit_index(unsigned bit) { return bit > 1 ? 1 + lane_bit_index(bit >> 1) : 0; }

// Lanes with bit `bit` (a power of two) set.
template <unsigned bit> inline lanes8 lane_has(lanes8 x)
{
    static_assert(bit && bit < 0x100 && (bit & (bit - 1)) == 0, "one bit of a byte");
    return lane_widen((x.v >> lane_bit_index(bit)) & LANE_ONES);
}

// Lanes whose colour (bits 0-3) is not 0: an opaque pixel. 0x0F + colour carries into bit 4
// exactly when the colour is not 0.
inline lanes8 lane_opaque(lanes8 x)
{
    uint64_t t = (x.v & 0x0F * LANE_ONES) + 0x0F * LANE_ONES;
    return lane_widen((t >> 4) & LANE_ONES);
}

// Lanes equal to c: 0x7F + the low seven bits of x ^ c carries into bit 7 exactly when they
// are not 0, and bit 7 of x ^ c itself covers the rest.
inline lanes8 lane_eq(lanes8 x, uint8_t c)
{
    uint64_t t = x.v ^ (c * LANE_ONES);
    uint64_t nonzero = ((t & 0x7F * LANE_ONES) + 0x7F * LANE_ONES) | t;
    return lane_widen((~nonzero >> 7) & LANE_ONES);
}

#if RENDER_SSE2
// Sixteen pixels in an SSE2 register; its 8-byte loads and stores use the low half only.
inline __m128i lane_load(const uint8_t* p, __m128i)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void lane_store(uint8_t* p, __m128i x) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), x); }
inline __m128i lane_load8(const uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
inline void lane_store8(uint8_t* p, __m128i x) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), x); }
inline __m128i lane_splat(uint8_t c, __m128i) { return _mm_set1_epi8(static_cast<char>(c)); }
inline __m128i lane_and(__m128i a, __m128i b) { return _mm_and_si128(a, b); }
inline __m128i lane_or(__m128i a, __m128i b) { return _mm_or_si128(a, b); }
inline __m128i lane_xor(__m128i a, __m128i b) { return _mm_xor_si128(a, b); }
inline __m128i lane_andnot(__m128i m, __m128i x) { return _mm_andnot_si128(m, x); }
inline __m128i lane_select(__m128i m, __m128i a, __m128i b)
{
    return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b));
}
inline __m128i lane_bit6_to_7(__m128i x)
{
    x = _mm_and_si128(x, _mm_set1_epi8(0x40));
    return _mm_add_epi8(x, x);
}

template <unsigned bit> inline __m128i lane_has(__m128i x)
{
    static_assert(bit && bit < 0x100 && (bit & (bit - 1)) == 0, "one bit of a byte");
    __m128i b = _mm_set1_epi8(static_cast<char>(bit));
    return _mm_cmpeq_epi8(_mm_and_si128(x, b), b);
}

// A colour of 1-15 is above 0 as a signed byte too.
inline __m128i lane_opaque(__m128i x)
{
    return _mm_cmpgt_epi8(_mm_and_si128(x, _mm_set1_epi8(0x0F)), _mm_setzero_si128());
}

inline __m128i lane_eq(__m128i x, uint8_t c)
{
    return _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(c)));
}
#endif

// Constants in the lane type of x.
template <class V> inline V lane_and(V x, uint8_t c) { return lane_and(x, lane_splat(c, x)); }
template <class V> inline V lane_or(V x, uint8_t c) { return lane_or(x, lane_splat(c, x)); }

// ---- The five merge rules ----
// Each gives, lane by lane, what its table holds at high << 8 | low (see make_lut_bg and the
// other entry functions in render.cpp, which build the tables the rules are checked against).

// Plane A is in front unless plane B alone has priority; a transparent front pixel lets the
// other plane show; neither opaque gives 0.
struct rule_bg {
    template <class V> static V apply(V b, V a)
    {
        // a ^ b where B comes to the front: one XOR then exchanges the two planes there.
        V swap = lane_and(lane_andnot(lane_has<0x40>(a), lane_has<0x40>(b)), lane_xor(a, b));
        V front = lane_xor(a, swap), back = lane_xor(b, swap);
        V shown = lane_select(lane_opaque(front), front, lane_and(lane_opaque(back), back));
        return lane_and(shown, 0x7F);
    }
};

// The same choice, and bit 7 where either plane has priority (those pixels are not shadowed).
struct rule_bg_ste {
    template <class V> static V apply(V b, V a)
    {
        return lane_or(rule_bg::apply(b, a), lane_bit6_to_7(lane_or(a, b)));
    }
};

// A sprite pixel into the line: bit 7 of the line marks where an opaque sprite pixel came
// before (won or not), and that earlier pixel stays; else a sprite with priority, or one over
// a plane pixel without it, shows. The result keeps the entry, drops priority, sets bit 7.
struct rule_obj {
    template <class V> static V apply(V line, V s)
    {
        V high_plane = lane_and(lane_has<0x40>(line), lane_opaque(line));
        V keep = lane_or(lane_has<0x80>(line), lane_andnot(lane_has<0x40>(s), high_plane));
        V w = lane_select(keep, line, s);
        V merged = lane_or(lane_and(lane_opaque(w), lane_and(w, 0x3F)), 0x80);
        return lane_select(lane_opaque(s), merged, line);
    }
};

// A sprite pixel into the shadow/highlight sprite line: the earlier sprite stays, and the
// winner's priority goes along (bit 7 marks an opaque sprite pixel).
struct rule_obj_ste {
    template <class V> static V apply(V o, V s)
    {
        V w = lane_and(lane_select(lane_has<0x80>(o), o, s), 0x7F);
        V merged = lane_or(lane_select(lane_opaque(w), w, lane_and(w, 0x40)), 0x80);
        return lane_select(lane_opaque(s), merged, o);
    }
};

// Merged planes (bit 7: a plane had priority) against the sprite line with shadow/highlight:
// palette 3 colours 14 and 15 brighten or darken the planes' pixel instead of being drawn,
// colour 14 of the other palettes is never shadowed, and a sprite pixel is normal where a
// plane or the sprite has priority and shadowed elsewhere. Bit 7 of the sprite line is unused.
struct rule_bgobj_ste {
    template <class V> static V apply(V g, V s)
    {
        V g7 = lane_has<0x80>(g), ps = lane_has<0x40>(s);
        V plane = lane_and(lane_opaque(g), lane_and(g, 0x3F));  // clean(G & 0x3F)
        V high_plane = lane_and(lane_opaque(g), lane_has<0x40>(g));
        V shows = lane_andnot(lane_andnot(ps, high_plane), lane_opaque(s));
        V hidden = lane_or(plane, lane_and(g7, 0x40));
        V brighter = lane_select(g7, lane_splat(0x80, g), lane_splat(0x40, g));
        V op = lane_or(plane, lane_and(lane_eq(lane_and(s, 0x3F), 0x3E), brighter));
        V normal = lane_or(lane_or(g7, ps), lane_eq(lane_and(s, 0x0F), 0x0E));
        V sprite = lane_or(lane_and(s, 0x3F), lane_and(normal, 0x40));
        V is_op = lane_eq(lane_and(s, 0x3E), 0x3E);
        return lane_select(shows, lane_select(is_op, op, sprite), hidden);
    }
};

// ---- Whole lines ----

// dst[i] = rule(high[i], low[i]) for i below length, 8 lanes of a word at a time; the last
// pixels of a length that is not a multiple of 8 go through a padded word.
template <class rule>
inline void merge_lanes_plain(const uint8_t* low, const uint8_t* high, uint8_t* dst, int length)
{
    int i = 0;
    for (; i + 8 <= length; i += 8)
        lane_store(dst + i, rule::apply(lane_load(high + i, lanes8{}), lane_load(low + i, lanes8{})));
    if (i < length) {
        size_t n = static_cast<size_t>(length - i);
        uint8_t h[8] = {}, l[8] = {}, d[8];
        memcpy(h, high + i, n);
        memcpy(l, low + i, n);
        lane_store(d, rule::apply(lane_load(h, lanes8{}), lane_load(l, lanes8{})));
        memcpy(dst + i, d, n);
    }
}

#if RENDER_SSE2
// The same, 16 lanes at a time, then 8, then the padded word.
template <class rule>
inline void merge_lanes_sse2(const uint8_t* low, const uint8_t* high, uint8_t* dst, int length)
{
    int i = 0;
    for (; i + 16 <= length; i += 16)
        lane_store(dst + i, rule::apply(lane_load(high + i, __m128i{}), lane_load(low + i, __m128i{})));
    if (i + 8 <= length) {
        lane_store8(dst + i, rule::apply(lane_load8(high + i), lane_load8(low + i)));
        i += 8;
    }
    if (i < length) merge_lanes_plain<rule>(low + i, high + i, dst + i, length - i);
}
#endif

// The build's widest lanes.
template <class rule>
inline void merge_lanes(const uint8_t* low, const uint8_t* high, uint8_t* dst, int length)
{
#if RENDER_SSE2
    merge_lanes_sse2<rule>(low, high, dst, length);
#else
    merge_lanes_plain<rule>(low, high, dst, length);
#endif
}

// Sprite pixels into the line at dst: the eight of a cell row as a word in memory order, or
// sixteen as two such words, left first.
template <class rule> inline void merge_sprite_pixels8(uint8_t* dst, uint64_t sprite)
{
#if RENDER_SSE2
    __m128i s = _mm_set_epi64x(0, static_cast<long long>(sprite));
    lane_store8(dst, rule::apply(lane_load8(dst), s));
#else
    lane_store(dst, rule::apply(lane_load(dst, lanes8{}), lanes8{sprite}));
#endif
}

template <class rule> inline void merge_sprite_pixels16(uint8_t* dst, uint64_t left, uint64_t right)
{
#if RENDER_SSE2
    __m128i s = _mm_set_epi64x(static_cast<long long>(right), static_cast<long long>(left));
    lane_store(dst, rule::apply(lane_load(dst, s), s));
#else
    merge_sprite_pixels8<rule>(dst, left);
    merge_sprite_pixels8<rule>(dst + 8, right);
#endif
}

#endif
