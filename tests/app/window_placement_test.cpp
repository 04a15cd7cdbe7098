#include "window_placement.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPlacementTest, CentresWithTruncatedHalvesAndNeverStartsOffScreen) {
    struct {
        int screen, window, start;
    } const cases[] = {
        {1920, 360, 780}, {1080, 440, 320}, {1000, 351, 325},  // 500 - 175: each half is truncated on its own
        {1001, 350, 325}, {353, 350, 1},    {350, 350, 0},    {300, 350, 0},  // larger than the screen: at its edge
        {0, 350, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(centredStart(c.screen, c.window), c.start) << c.screen << " " << c.window;
}

}  // namespace
