/*
 * Passes once the test program builds and runs; it checks nothing else.
 */
#include <gtest/gtest.h>
TEST(AssemblerSmoke, Builds) { SUCCEED(); }
