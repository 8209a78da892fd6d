// Test fixture: a headless backend with a virtual clock, fresh for every test.
#include "tests/support/HeadlessFixture.h"

#include "platform/base/SysColors.h"
#include "platform/win/Win.h"

HeadlessTest::HeadlessTest() {
    // Whatever an earlier test left behind (windows, focus, capture, timers, caret, keys held)
    // is dropped without a message; the system colours are the classic ones again.
    ResetWindowSystem();
    ResetSysColors();
}

// Windows the test's own objects did not destroy are handed to the window system's keep, which is
// freed at exit, so the last test of a run leaks nothing either.
HeadlessTest::~HeadlessTest() { ResetWindowSystem(); }
