// Test fixture: a headless backend with a virtual clock, fresh for every test.
#include "tests/support/HeadlessFixture.h"

HeadlessTest::HeadlessTest() = default;
HeadlessTest::~HeadlessTest() = default;
