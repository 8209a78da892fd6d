// The main of every test program: GoogleTest's, run with the font engine's cache files off.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // Neither a test nor the listing of tests at build time writes into the user's cache folder;
    // a test of the cache files turns them on for itself, in a folder of its own.
    setenv("KIV_FONT_CACHE", "off", 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
