// raster_frames.cpp: the page's raster built natively, driven as sweep.mjs
// drives the page, so that the sweep (tools/sweep.py --raster) can hold the
// raster to the native program where no browser is at hand (a Debian 13
// root), and the engine tests (reference.mjs) hold each engine to it.
//
// Each line on standard input is one command, answered by one line:
//   open           the program's start and its first frame  -> "ready"
//   keys K1 K2 ... the keys (DOM key values: + - 1 2 ArrowLeft
//                  ArrowRight), then the frame they ask for,
//                  its pixels (800 x 600 RGBA) written to OUT -> "frame"
//   state          the bridge's numbers of the settings the keys
//                  left, as the page reads them       -> their JSON text
//   optics N A M   the bridge's numbers of any setting -> their JSON text
//   angles N M     Brewster's and the critical angle  -> their JSON text
//   limits         the program's own values the page
//                  is given (page_limits)             -> their JSON text
//
// Usage: raster_frames OUT
//
// Depends on: web (the raster, in place of GL), scene, shell, page (the
// bridge), the GLUT header (key codes).
#include "page/page.h"
#include "scene/scene.h"
#include "shell/shell.h"
#include "web/web.h"

#include <GL/glut.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The keys ask GLUT for a new frame; frames are drawn here on demand.
void glutPostRedisplay() {}

namespace {

// One key by its DOM key value; false for a key the sweep never sends.
bool press(const char *key) {
    if (std::strcmp(key, "ArrowRight") == 0 || std::strcmp(key, "ArrowLeft") == 0) {
        shell::specialkey(key[5] == 'R' ? GLUT_KEY_RIGHT : GLUT_KEY_LEFT, 0, 0);
        return true;
    }
    if (std::strlen(key) == 1 && std::strchr("+-12", key[0]) != nullptr) {
        shell::keyboard(static_cast<unsigned char>(key[0]), 0, 0);
        return true;
    }
    return false;
}

// The next word of the command as a number (0 when there is none).
double number() {
    const char *word = std::strtok(nullptr, " \n");
    return word != nullptr ? std::strtod(word, nullptr) : 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: raster_frames OUT\n");
        return 2;
    }
    char line[65536];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        char *word = std::strtok(line, " \n");
        if (word != nullptr && std::strcmp(word, "open") == 0) {
            web::reset();
            shell::start_state();
            shell::init();
            shell::resize(web::frame_width, web::frame_height);
            scene::display();
            std::printf("ready\n");
        } else if (word != nullptr && std::strcmp(word, "keys") == 0) {
            while ((word = std::strtok(nullptr, " \n")) != nullptr) {
                if (!press(word)) {
                    std::fprintf(stderr, "raster_frames: unknown key %s\n", word);
                    return 1;
                }
            }
            scene::display();
            std::FILE *out = std::fopen(argv[1], "wb");
            if (out == nullptr) {
                std::perror(argv[1]);
                return 1;
            }
            std::fwrite(web::frame(), 4, web::frame_width * web::frame_height, out);
            std::fclose(out);
            std::printf("frame\n");
        } else if (word != nullptr && std::strcmp(word, "state") == 0) {
            std::printf("%s\n", page_state());
        } else if (word != nullptr && std::strcmp(word, "optics") == 0) {
            double n = number();
            double angle = number();
            std::printf("%s\n", page_optics(n, angle, static_cast<int>(number())));
        } else if (word != nullptr && std::strcmp(word, "angles") == 0) {
            double n = number();
            std::printf("%s\n", page_angles(n, static_cast<int>(number())));
        } else if (word != nullptr && std::strcmp(word, "limits") == 0) {
            std::printf("%s\n", page_limits());
        } else {
            std::fprintf(stderr, "raster_frames: unknown command\n");
            return 1;
        }
        std::fflush(stdout);
    }
    return 0;
}
