// Calls into SDL2 go through entries that open the library on the first call.
// The first call of this process is made on purpose with every kind of
// argument the entry must hand on untouched: integers and floating-point
// values in registers and on the stack, through a variadic function.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>

TEST(LazyLibraries, FirstCallHandsOnEveryArgument) {
    char text[256] = {};
    // Three pointer arguments and eight integers: the last five go on the
    // stack; nine doubles: the last one on the stack too.
    int n = SDL_snprintf(text, sizeof text, "%d %d %d %d %d %d %d %d|%.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f", 1,
                         2, 3, 4, 5, 6, 7, 8, 0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5);
    const std::string expected = "1 2 3 4 5 6 7 8|0.50 1.50 2.50 3.50 4.50 5.50 6.50 7.50 8.50";
    EXPECT_EQ(text, expected);
    EXPECT_EQ(n, int(expected.size()));

    // Bound now: the same entry called again, and another function of the library.
    SDL_snprintf(text, sizeof text, "%s-%g", "again", 0.25);
    EXPECT_STREQ(text, "again-0.25");
    SDL_SetError("no %s here", "window");
    EXPECT_STREQ(SDL_GetError(), "no window here");
}

TEST(LazyLibraries, EachLibraryOpensOnItsOwnFirstCall) {
    // The text library is separate from SDL2: its first call opens it.
    const SDL_version* linked = TTF_Linked_Version();
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->major, SDL_TTF_MAJOR_VERSION);
    EXPECT_EQ(TTF_WasInit(), 0);
    SDL_version sdl{};
    SDL_GetVersion(&sdl);
    EXPECT_EQ(sdl.major, SDL_MAJOR_VERSION);
}
