// GoogleTest main of the tests that open an SDL window: SDL's video driver is chosen here, before
// any thread starts, as the program's main does; opening the window only reads the choice, so
// that no other thread changes the environment while one reads it.
#include <gtest/gtest.h>

#include "common/graphics/DisplayConnection.h"

int main(int argc, char** argv) {
    preferX11VideoDriver();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
