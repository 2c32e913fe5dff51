/* The least a game on SDL 1.2 and OpenGL does before its first frame is seen: open a 768 x 1024
 * OpenGL window, clear it and swap. Writes "shown" to the file named by its argument once the
 * first frame has been swapped and finished, then waits to be ended, as a window that stays
 * open. Measured from outside against the game by startup_bench.sh. */
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <stdio.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: bench_empty_window SIGNAL_FILE\n");
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 2;
    }
    if (!SDL_SetVideoMode(768, 1024, 16, SDL_HWSURFACE | SDL_OPENGL | SDL_RESIZABLE)) {
        fprintf(stderr, "SDL_SetVideoMode: %s\n", SDL_GetError());
        SDL_Quit();
        return 2;
    }
    glClearColor(0.06f, 0.08f, 0.11f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapBuffers();
    glFinish();
    FILE* signal = fopen(argv[1], "w");
    if (signal) {
        fputs("shown\n", signal);
        fclose(signal);
    }
    SDL_Event event;
    while (SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT) {
            break;
        }
    }
    SDL_Quit();
    return 0;
}
