/* The least a program with a window can do, as the yardstick of the start-up benchmark: open SDL
 * with the hints the SDL backend sets, create the window hidden with the same flags, show it and
 * present one picture (a grey face with a dark block, so that it is not of one colour), then wait
 * until asked to quit.
 *
 * Usage: bench_startup_minimal LEFT TOP WIDTH HEIGHT TITLE */
#include <SDL.h>

#include <stdio.h>
#include <stdlib.h>

static void Paint(SDL_Window* window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return;
    SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, 0xF0, 0xF0, 0xF0));
    SDL_Rect block = {8, 8, surface->w / 4, surface->h / 4};
    SDL_FillRect(surface, &block, SDL_MapRGB(surface->format, 0x20, 0x20, 0x20));
    SDL_UpdateWindowSurface(window);
}

int main(int argc, char** argv) {
    if (argc != 6) {
        fprintf(stderr, "usage: %s LEFT TOP WIDTH HEIGHT TITLE\n", argv[0]);
        return 2;
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        fprintf(stderr, "bench_startup_minimal: %s\n", SDL_GetError());
        return 1;
    }
    SDL_StartTextInput();
    SDL_Window* window = SDL_CreateWindow(argv[5], atoi(argv[1]), atoi(argv[2]), atoi(argv[3]), atoi(argv[4]),
                                          SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!window) {
        fprintf(stderr, "bench_startup_minimal: %s\n", SDL_GetError());
        return 1;
    }
    SDL_ShowWindow(window);
    Paint(window);
    SDL_Event e;
    while (SDL_WaitEvent(&e)) {
        if (e.type == SDL_QUIT) break;
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
            Paint(window);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
