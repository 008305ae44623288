// SPDX-License-Identifier: Apache-2.0
// The end-to-end tests' runner: each test starts its own X server and viewer.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
