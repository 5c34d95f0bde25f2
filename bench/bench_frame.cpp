// bench_frame.cpp: the time of one frame: the program's own display against
// the floor, the same GL calls with the glyph bitmaps prepared in advance,
// both drawn into the same window and finished with glFinish.
// Run under a virtual X server (xvfb-run); Google Benchmark flags apply, or
// --alternate N times N pairs of frames, program and floor in turn, and
// prints the two medians in microseconds.
//
// Depends on: scene, shell, the floor, GL, GLUT, Google Benchmark.
#include "bench/floor.h"
#include "scene/scene.h"
#include "shell/shell.h"

#include <GL/freeglut.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// The program's frame, as GLUT would draw it.
static void BM_ProgramFrame(benchmark::State &state) {
    for (auto _ : state) {
        scene::display();
        glFinish();
    }
}
BENCHMARK(BM_ProgramFrame)->Unit(benchmark::kMicrosecond);

// The floor: the same GL calls, nothing converted or decoded.
static void BM_FloorFrame(benchmark::State &state) {
    for (auto _ : state) {
        bench::floor_frame();
        glFinish();
    }
}
BENCHMARK(BM_FloorFrame)->Unit(benchmark::kMicrosecond);

// Seconds taken by one frame, finished.
template <class Draw> static double frame_seconds(Draw draw) {
    auto t0 = std::chrono::steady_clock::now();
    draw();
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Program and floor frames in turn, which one goes first alternating, so that
// drift in the machine's speed falls on both alike; prints both medians.
static void alternate(int pairs) {
    std::vector<double> program, floor;
    for (int i = 0; i < pairs; i++) {
        if (i % 2 == 0) {
            program.push_back(frame_seconds(scene::display));
            floor.push_back(frame_seconds(bench::floor_frame));
        } else {
            floor.push_back(frame_seconds(bench::floor_frame));
            program.push_back(frame_seconds(scene::display));
        }
    }
    std::sort(program.begin(), program.end());
    std::sort(floor.begin(), floor.end());
    std::printf("program_us %.2f floor_us %.2f\n", program[program.size() / 2] * 1e6,
                floor[floor.size() / 2] * 1e6);
}

int main(int argc, char **argv) {
    shell::start_state();
    shell::open_window(&argc, argv);
    shell::init();
    glutDisplayFunc(scene::display);
    glutReshapeFunc(shell::resize);
    for (int i = 0; i < 50; i++) {
        glutMainLoopEvent(); // map the window and draw it once
    }
    std::fprintf(stderr, "GL_RENDERER: %s\n", glGetString(GL_RENDERER));
    if (argc == 3 && std::strcmp(argv[1], "--alternate") == 0) {
        alternate(std::atoi(argv[2]));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
