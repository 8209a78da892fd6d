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

HeadlessTest::~HeadlessTest() = default;
