// The designer's off-screen picture covers only what the form's picture can show of it: a designer
// far larger than the form costs no more memory than the form, and the part that shows is drawn
// as it would be anywhere else.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/designer/DesignerForm.h"

namespace {

// The most memory this process has held resident so far, in bytes.
long PeakResidentBytes() {
    long kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
        std::fclose(f);
    }
    return kb * 1024;
}

class DesignerPictureTest : public DesignerFormTest {
protected:
    // The form's pixels of a rectangle in its client coordinates.
    std::vector<uint32_t> Block(TRect r) {
        TSurface* s = GetWindowSurface(Form->Handle());
        std::vector<uint32_t> out;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) out.push_back(s->PixelRGB(x, y));
        return out;
    }
};

TEST_F(DesignerPictureTest, AHugeDesignerCostsNoMoreThanTheFormsPicture) {
    Build({{"TKivButton", 10, 10, 60, 25, 1, "OK"}});
    const long before = PeakResidentBytes();
    Editor->SetBounds(0, 0, 16000, 16000);   // 1 GiB of pixels if drawn whole
    Editor->Repaint();
    DispatchPendingMessages();
    EXPECT_LT(PeakResidentBytes() - before, 64L << 20);
}

TEST_F(DesignerPictureTest, ThePartThatShowsIsDrawnWhereverTheDesignerLies) {
    // The button at form x 20 either way: near the designer's left edge, or 20,000 pixels into a
    // designer that starts 20,000 pixels left of the form.
    Build({{"TKivButton", 10, 40, 60, 25, 1, "OK"}, {"TKivEdit", 10, 80, 80, 20, 1, "text"}});
    Editor->SetBounds(10, 10, 380, 200);
    DispatchPendingMessages();
    const std::vector<uint32_t> near = Block(Bounds(0, 40, 200, 80));
    Build({{"TKivButton", 20010, 40, 60, 25, 1, "OK"}, {"TKivEdit", 20010, 80, 80, 20, 1, "text"}});
    Editor->SetBounds(-19990, 10, 30000, 200);
    DispatchPendingMessages();
    EXPECT_TRUE(Block(Bounds(0, 40, 200, 80)) == near);
}

}  // namespace
