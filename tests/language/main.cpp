// Runs the interface-language tests in a program that starts like vantor:
// the application object takes its language from the locale the test
// command set in the environment (LANG, LC_ALL, LANGUAGE ...).
#include "app/program/vantor.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    CVantorApp app(argc, argv);
    return RUN_ALL_TESTS();
}
