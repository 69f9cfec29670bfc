// The crop frame kept inside its picture: moves, free sizing and each handle
// with a fixed proportion, then whole pixels; and the frames of the fixed
// proportions.
#include "CropFrame.h"

#include <gtest/gtest.h>

namespace {

// One row of the clamp table. Frame is the crop frame before the drag and Proposed is where the
// drag would put it, both in picture pixels. Expected holds whole numbers, because the clamped
// frame comes back rounded.
struct TClampCase {
    const char* Name;
    TFloatRect Frame, Proposed;
    TRBDragState Handle;
    bool Proportional;
    TFloatRect Expected;
};

// Writes a frame as (left, top)-(right, bottom), so that a failing row shows the frame that came
// out next to the row's name.
std::string text(const TFloatRect& r) {
    return "(" + std::to_string(r.Left) + ", " + std::to_string(r.Top) + ")-(" + std::to_string(r.Right) +
           ", " + std::to_string(r.Bottom) + ")";
}

} // namespace

// A 1000 x 800 picture.
TEST(ClampCropFrame, KeepsTheFrameInsideThePictureByTheDraggedHandle) {
    // 400 x 300 pixels. The rows with a held proportion keep a side and derive the other from it:
    // a top-right corner dragged to -100 is cut to 0, which leaves a height of 500, a width of 500
    // * 4 / 3 = 666.67 and a right edge of 866.67, rounded to 867.
    const TFloatRect f43 = FloatRect(200, 200, 600, 500); // 4:3
    const TClampCase cases[] = {
        {"move past the left keeps the width", FloatRect(100, 100, 300, 250), FloatRect(-50, 100, 150, 250),
         dsMove, false, FloatRect(0, 100, 200, 250)},
        {"move past the top keeps the height", FloatRect(100, 100, 300, 250), FloatRect(100, -20, 300, 130),
         dsMove, false, FloatRect(100, 0, 300, 150)},
        {"move past the right", FloatRect(700, 100, 900, 250), FloatRect(900, 100, 1100, 250), dsMove, false,
         FloatRect(800, 100, 1000, 250)},
        {"move past the bottom", FloatRect(100, 600, 300, 750), FloatRect(100, 700, 300, 850), dsMove, false,
         FloatRect(100, 650, 300, 800)},
        {"move even with proportions held", FloatRect(100, 100, 300, 250), FloatRect(-50, 100, 150, 250),
         dsMove, true, FloatRect(0, 100, 200, 250)},
        {"a move inside is rounded to whole pixels", FloatRect(100, 100, 300, 250),
         FloatRect(100.4f, 100.6f, 300.4f, 250.6f), dsMove, false, FloatRect(100, 101, 300, 251)},
        {"free corner past right and bottom", f43, FloatRect(200, 200, 1200, 900), dsSizeBR, false,
         FloatRect(200, 200, 1000, 800)},
        {"free left edge past 0", f43, FloatRect(-30, 200, 600, 500), dsSizeL, false,
         FloatRect(0, 200, 600, 500)},
        {"free top-left corner past both", f43, FloatRect(-30, -40, 600, 500), dsSizeTL, false,
         FloatRect(0, 0, 600, 500)},
        // Fixed proportion, the table's rows.
        {"left edge past 0: top from the width", f43, FloatRect(-40, 110, 600, 590), dsSizeL, true,
         FloatRect(0, 50, 600, 590)},
        {"top-right corner past the top: right from the height", f43, FloatRect(200, -100, 1000, 500),
         dsSizeTR, true, FloatRect(200, 0, 867, 500)},
        {"top-right corner past the right: top from the width", FloatRect(500, 300, 900, 600),
         FloatRect(500, 150, 1100, 600), dsSizeTR, true, FloatRect(500, 225, 1000, 600)},
        {"top-left corner past the left: top from the width", f43, FloatRect(-200, -100, 600, 500), dsSizeTL,
         true, FloatRect(0, 50, 600, 500)},
        {"top-left corner past the top: left from the height", FloatRect(400, 100, 800, 400),
         FloatRect(200, -50, 800, 400), dsSizeTL, true, FloatRect(267, 0, 800, 400)},
        {"top edge past the top", FloatRect(400, 100, 800, 400), FloatRect(200, -50, 800, 400), dsSizeT, true,
         FloatRect(267, 0, 800, 400)},
        {"bottom-left corner past bottom and left", f43, FloatRect(-333.33f, 200, 600, 900), dsSizeBL, true,
         FloatRect(0, 200, 600, 650)},
        {"right edge past the right: bottom from the width", FloatRect(500, 200, 900, 500),
         FloatRect(500, 125, 1100, 575), dsSizeR, true, FloatRect(500, 125, 1000, 575)},
        {"right edge past the bottom, then the right", FloatRect(500, 400, 700, 550),
         FloatRect(500, 375, 900, 825), dsSizeR, true, FloatRect(500, 375, 1000, 775)},
        {"bottom-right corner past the right: bottom shortened", f43, FloatRect(200, 200, 1100, 875),
         dsSizeBR, true, FloatRect(200, 200, 1000, 800)},
        {"bottom edge past the bottom: right from the height", FloatRect(100, 500, 500, 700),
         FloatRect(100, 500, 633.33f, 900), dsSizeB, true, FloatRect(100, 500, 700, 800)},
    };
    // The rows share one picture size, so a new row's numbers must be worked out for 1000 wide and
    // 800 high. A failing row does not stop the ones after it.
    for (const TClampCase& c : cases) {
        // The proportion to hold is read from Frame, not from Proposed. In the bottom edge row the
        // old frame is 400 x 200, so a height cut to 300 gives a width of 600, although the
        // proposed 533.33 x 400 is 4:3.
        const TFloatRect got = ClampCropFrame(c.Frame, c.Proposed, c.Handle, c.Proportional, 1000, 800);
        EXPECT_EQ(got, c.Expected) << c.Name << ": " << text(got);
    }
}

// The proposed frame is 900 x 675. Cutting the right edge to 1000 leaves a width of 800, so the
// height becomes 800 * 3 / 4 = 600 and the bottom 800. In the table's picture 800 is also the
// lower border, so there the same result could come from the border; here it can come from the
// width alone.
TEST(ClampCropFrame, TheBottomRightCornerStopsAtTheWidthWithTheBottomShortened) {
    // A square picture, so only the right edge is crossed.
    const TFloatRect got = ClampCropFrame(FloatRect(200, 200, 600, 500), FloatRect(200, 200, 1100, 875),
                                          dsSizeBR, true, 1000, 1000);
    EXPECT_EQ(got, FloatRect(200, 200, 1000, 800)) << text(got);
    EXPECT_FLOAT_EQ(got.Width() / got.Height(), 4.0f / 3.0f);
}

// The picture is first shrunk by 40 pixels on each side, leaving 920 x 920. For 16:9 the width
// fills that room, the height is 920 * 9 / 16 = 517.5, and centring puts the top at (1000 - 517.5)
// / 2 = 241.25. These frames are not rounded, unlike the clamped ones.
TEST(CropProportionFrame, TheLargestFrameInsideTheShrunkPicture) {
    const TFloatRect wide = CropProportionFrame(cp16x9, 1000, 1000);
    EXPECT_FLOAT_EQ(wide.Left, 40);
    EXPECT_FLOAT_EQ(wide.Top, 241.25f);
    EXPECT_FLOAT_EQ(wide.Right, 960);
    EXPECT_FLOAT_EQ(wide.Bottom, 758.75f);
    // The upright proportion swaps the roles: the height takes the 920 pixels and the width
    // follows as 517.5.
    const TFloatRect tall = CropProportionFrame(cp9x16, 1000, 1000);
    EXPECT_FLOAT_EQ(tall.Top, 40);
    EXPECT_FLOAT_EQ(tall.Bottom, 960);
    EXPECT_FLOAT_EQ(tall.Width() / tall.Height(), 9.0f / 16.0f);
    // Without a fixed proportion there is nothing to fit, so the frame is the whole picture, with
    // no margin taken off.
    EXPECT_EQ(CropProportionFrame(cpFree, 300, 200), FloatRect(0, 0, 300, 200));
    EXPECT_EQ(CropProportionFrame(cpKeepCurrent, 300, 200), FloatRect(0, 0, 300, 200));
}
