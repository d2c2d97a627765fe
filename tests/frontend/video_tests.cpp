// Video output: the frame buffer's pixel rectangle.
#include <cstring>

#include "tests/frontend/frontend_test_util.h"

namespace {

// The frame buffer's pixmap only describes the renderer's memory: releasing it the ordinary
// way leaves the frame buffer alive until CleanUp frees it, once.
TEST_F(FrontendTest, FrameBufferPixmapReleasedTheOrdinaryWayLeavesTheFrameBuffer)
{
    ASSERT_EQ(InitSystem(), 0);
    rtg_pixmap* p = rtgbitmap[1];
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->pixels, bitmap.data);
    ASSERT_EQ(p->owns_pixels, 0) << "freeing it would free the frame buffer";
    RTG_FreeBitmap(p);
    rtgbitmap[1] = nullptr;
    const size_t size = 1024 * 512 * 2;
    std::memset(bitmap.data, 0x5A, size);
    EXPECT_EQ(bitmap.data[size - 1], 0x5A);
    CleanUp(nullptr);
    EXPECT_EQ(bitmap.data, nullptr);
}

}  // namespace
