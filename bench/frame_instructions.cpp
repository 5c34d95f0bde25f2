// frame_instructions.cpp: draws the start-state frame N times into the
// do-nothing GL stand-in, so that callgrind counts the program's own
// instructions per frame, outside GL: the count for N frames less the count
// for one, divided by N - 1.
// Usage: valgrind --tool=callgrind frame_instructions N
//
// Depends on: scene, shell, the do-nothing GL stand-in.
#include "scene/scene.h"
#include "shell/shell.h"
#include "tests/glnull/glnull.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 1;
    shell::start_state();
    for (int i = 0; i < frames; i++) {
        scene::display();
    }
    std::printf("%d frames, %ld glyph bitmaps\n", frames, glnull::bitmaps);
    return glnull::bitmaps == 128L * frames ? 0 : 1;
}
