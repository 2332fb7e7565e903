// Runs the program's tests on Qt's offscreen platform, with the same
// application object the program uses.
#include "app/vantor.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    CVantorApp app(argc, argv);
    // The window's tests read the program's own texts whatever the caller's
    // locale; the language tests run the program under each locale.
    app.UseLanguageOf(QLocale(QLocale::Japanese, QLocale::Japan));
    return RUN_ALL_TESTS();
}
