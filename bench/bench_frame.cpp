// bench_frame.cpp: the time of one frame: the program's own display against
// the floor, the same GL calls with the glyph bitmaps prepared in advance,
// both drawn into the same window and finished with glFinish.
// Run under a virtual X server (xvfb-run); Google Benchmark flags apply.
//
// Depends on: scene, shell, the floor, GL, GLUT, Google Benchmark.
#include "bench/floor.h"
#include "scene/scene.h"
#include "shell/shell.h"

#include <GL/freeglut.h>
#include <benchmark/benchmark.h>
#include <cstdio>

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

int main(int argc, char **argv) {
    shell::start_state();
    glutInitWindowPosition(100, 100);
    glutInitWindowSize(800, 600);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_SINGLE);
    glutCreateWindow("Reflection/Refraction of Light");
    shell::init();
    glutDisplayFunc(scene::display);
    glutReshapeFunc(shell::resize);
    for (int i = 0; i < 50; i++) {
        glutMainLoopEvent(); // map the window and draw it once
    }
    std::fprintf(stderr, "GL_RENDERER: %s\n", glGetString(GL_RENDERER));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
