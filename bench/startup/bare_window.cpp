// The yardstick for the game's start-up: the least an SDL program on this machine does to
// show a frame. A 1280 x 800 window, a software renderer, one clear and one present, then
// out. It sets the same video hints as the game's headless run and nothing else, so the two
// differ only in what the game itself does before its first frame.
#include <SDL2/SDL.h>

#include <cstdio>

int main(int argc, char** argv) {
    const bool headless = argc > 1 && SDL_strcmp(argv[1], "--headless") == 0;
    if (headless) {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    int code = 1;
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 800, 0);
    SDL_Renderer* renderer =
        window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (renderer != nullptr) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        code = 0;
    } else {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    }
    if (renderer != nullptr) {
        SDL_DestroyRenderer(renderer);
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
    }
    SDL_Quit();
    return code;
}
