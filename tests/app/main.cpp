// Runs the program's tests on Qt's offscreen platform, with the same
// application object the program uses. The tests of what reaches a real
// screen name their platform in VANTOR_TEST_PLATFORM (xcb under Xvfb,
// wayland under weston); QT_QPA_PLATFORM alone is not followed, so that a
// desktop session's setting never puts the tests' windows on the screen.
#include "app/program/vantor.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    const char* platform = std::getenv("VANTOR_TEST_PLATFORM");
    setenv("QT_QPA_PLATFORM", platform != nullptr && *platform != '\0' ? platform : "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    CVantorApp app(argc, argv);
    // The window's tests read the program's own texts whatever the caller's
    // locale; the language tests run the program under each locale.
    app.UseLanguageOf(QLocale(QLocale::Japanese, QLocale::Japan));
    return RUN_ALL_TESTS();
}
