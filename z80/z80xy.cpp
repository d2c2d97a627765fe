// The Z80's DD and FD sets (IX and IY): one source, z80xy.inc, built once for each register,
// plus the DD CB / FD CB prefix stage that hands the index address to the indexed bit set.
#include "z80/z80int.h"

namespace z80core {

// LD r,(XY+d) and LD (XY+d),r move the real H and L, never the index halves.
static inline void xy_ld(uint16_t xy, int r) { set_r(r, Z80.hl, rm(index_ea(xy))); }
static inline void xy_st(uint16_t xy, int r)
{
    uint16_t a = index_ea(xy);
    wm(a, get_r(r, Z80.hl));
}

// DD CB d op: the displacement comes before the operation byte, whose fetch is no opcode
// fetch and so does not step R.
static inline void xy_cb(uint16_t xy)
{
    Z80.r++;
    index_ea(xy);
    uint8_t op = arg();
    z80_ICount -= cc[CC_XYCB][op];
    Z80xycb[op]();
}

#define XY Z80.ix
#define XYNAME(n) dd_##n
#include "z80/z80xy.inc"
#undef XY
#undef XYNAME
const z80_handler Z80dd[256] = Z80_TABLE(dd_);

#define XY Z80.iy
#define XYNAME(n) fd_##n
#include "z80/z80xy.inc"
#undef XY
#undef XYNAME
const z80_handler Z80fd[256] = Z80_TABLE(fd_);

}  // namespace z80core
