// firstframe.cpp: preloaded into a GL program (LD_PRELOAD), ends the process
// with status 0 as soon as its first frame is finished: right after the first
// glFlush, once glFinish has returned. It lets start-up time and peak memory
// be measured from outside, and a package's program be started for real,
// without giving the program an option of its own.
//
// Depends on: the dynamic loader (dlsym), GL.
#include <dlfcn.h>
#include <unistd.h>

extern "C" void glFlush(void) {
    using GlCall = void (*)(void);
    GlCall flush = reinterpret_cast<GlCall>(dlsym(RTLD_NEXT, "glFlush"));
    GlCall finish = reinterpret_cast<GlCall>(dlsym(RTLD_NEXT, "glFinish"));
    if (flush != nullptr) {
        flush();
    }
    if (finish != nullptr) {
        finish();
    }
    _exit(0);
}
