// Test fixture: a headless backend with a virtual clock, fresh for every test.
#pragma once

#include <gtest/gtest.h>

#include "platform/backends/headless/Headless.h"

class HeadlessTest : public ::testing::Test {
protected:
    HeadlessTest();
    ~HeadlessTest() override;
    THeadlessBackend Backend;
};
