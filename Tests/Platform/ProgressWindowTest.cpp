#include "Platform/ProgressWindow.h"
#include "Platform/ChoiceBox.h"

#include <gtest/gtest.h>

#include <cstdlib>

// On the offscreen driver the window opens, takes any position (held within 0..100) and closes;
// opened again it starts over. It runs in a child process that ends at once, as the patcher
// does: the video driver's thread storage is not the test program's to free.
TEST(ProgressWindow, OpensDrawsEveryPositionAndCloses)
{
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    EXPECT_EXIT(
        {
            Platform::CProgressWindow window;
            if (!window.Open("Patching Velmarra from version: 1.0 to version: 1.1 ...", 526, 81))
                std::_Exit(1);
            for (uint32_t percent : {0u, 1u, 50u, 100u, 250u})
                window.SetPercent(percent);
            window.Close();
            if (window.IsOpen() || !window.Open("again", 200, 40))
                std::_Exit(2);
            std::_Exit(window.IsOpen() ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

// Without a display that can show it, the box answers as closing it would.
TEST(ChoiceBox, UnshownBoxAnswersWithTheEscapeButton)
{
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    EXPECT_EQ(Platform::ShowChoiceBox("Velmarra Patcher", "Installed version: 1.0", {{1000, "Patch"}, {2, "Quit"}}, 2),
              2);
}
