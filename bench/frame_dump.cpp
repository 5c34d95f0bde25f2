// frame_dump.cpp: writes the GL calls of the start-state frame as C++ tables,
// with the glyph bitmaps already decoded, for the benchmarks' floor: the same
// GL calls with nothing left for the program to work out.
// Usage: frame_dump OUT.cpp   (run by the build)
//
// Depends on: scene, shell, the recording GL stand-in.
#include "scene/scene.h"
#include "shell/shell.h"
#include "tests/glrecord/glrecord.h"

#include <GL/gl.h>
#include <cstdio>
#include <string>

// Draws one frame into the recording GL, then writes each recorded call as a table entry of op,
// two integers, four floats and a bitmap index, in the order drawn. State is set up and the
// recording reset before the draw, so the table starts with the frame itself. Exit status is 2 for
// wrong usage and 1 for a failure, which a build can stop on.
int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: frame_dump OUT.cpp\n");
        return 2;
    }
    shell::start_state();
    glrecord::reset();
    scene::display();
    std::FILE *out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out,
                 "// Generated at build time by bench/frame_dump.cpp: the start-state frame.\n");
    std::fprintf(out, "#include \"bench/floor.h\"\n\nnamespace bench {\n\n");
    std::fprintf(out, "const FloorCall floor_calls[] = {\n");
    int calls = 0, bitmaps = 0;
    // Bitmap rows gather here while the calls go straight to the file, because the second array
    // can only start once the first is closed.
    std::string bits;
    for (const glrecord::Call &c : glrecord::calls()) {
        const auto &n = c.nums;
        if (c.name == "glClear") {
            std::fprintf(out, "    {op_clear, %d, 0, {0, 0, 0, 0}, -1},\n", int(n[0]));
        } else if (c.name == "glColor4f") {
            // Nine significant digits carry a float exactly. The float(...) wrapper also accepts a
            // bare 1, which %.9g prints for 1.0 and which an f suffix would make invalid.
            std::fprintf(
                out,
                "    {op_color, 0, 0, {float(%.9g), float(%.9g), float(%.9g), float(%.9g)}, -1},\n",
                n[0], n[1], n[2], n[3]);
        } else if (c.name == "glRasterPos2i") {
            std::fprintf(out, "    {op_raster, %d, %d, {0, 0, 0, 0}, -1},\n", int(n[0]), int(n[1]));
        } else if (c.name == "glBitmap") {
            // This index must stay in step with the rows appended to bits: the first glBitmap gets
            // 0 and the first row.
            std::fprintf(out, "    {op_bitmap, %d, %d, {0, 0, 0, 0}, %d},\n", int(n[0]), int(n[1]),
                         bitmaps++);
            bits += "    {";
            // Every row is 64 bytes, 16 glyph rows at 4 bytes each; a shorter recording is filled
            // with zeros.
            for (size_t i = 0; i < 64; i++) {
                bits += std::to_string(i < c.bits.size() ? c.bits[i] : 0) + ",";
            }
            bits += "},\n";
        } else if (c.name == "glBegin") {
            // The mode is written as its number, so the generated file needs no GL header.
            int mode = c.args == "GL_LINES"   ? GL_LINES
                       : c.args == "GL_QUADS" ? GL_QUADS
                                              : GL_POINTS;
            std::fprintf(out, "    {op_begin, %d, 0, {0, 0, 0, 0}, -1},\n", mode);
        } else if (c.name == "glEnd") {
            std::fprintf(out, "    {op_end, 0, 0, {0, 0, 0, 0}, -1},\n");
        } else if (c.name == "glVertex2i") {
            std::fprintf(out, "    {op_vertex, %d, %d, {0, 0, 0, 0}, -1},\n", int(n[0]), int(n[1]));
        } else if (c.name == "glLineWidth") {
            std::fprintf(out, "    {op_linewidth, 0, 0, {float(%.9g), 0, 0, 0}, -1},\n", n[0]);
        } else if (c.name == "glPointSize") {
            std::fprintf(out, "    {op_pointsize, 0, 0, {float(%.9g), 0, 0, 0}, -1},\n", n[0]);
        } else if (c.name == "glFlush") {
            std::fprintf(out, "    {op_flush, 0, 0, {0, 0, 0, 0}, -1},\n");
        } else {
            // A call with no matching op ends the run, since skipping it would make the floor draw
            // less than the program.
            std::fprintf(stderr, "frame_dump: unexpected call %s\n", c.name.c_str());
            return 1;
        }
        calls++;
    }
    std::fprintf(out, "};\nconst int floor_call_count = %d;\n\n", calls);
    std::fprintf(out, "const unsigned char floor_bitmaps[%d][64] = {\n%s};\n\n", bitmaps,
                 bits.c_str());
    std::fprintf(out, "} // namespace bench\n");
    // Buffered output may reach the disk only here, so a failed close counts as a failed run.
    return std::fclose(out) == 0 ? 0 : 1;
}
