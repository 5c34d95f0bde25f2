// fuzz_render_jstring.cpp: arbitrary bytes drawn as a line of text, with the
// do-nothing GL stand-in (which checks every glyph bitmap). At most one glyph
// is drawn per byte of the converted text.
#include "jtext/jtext.h"
#include "tests/glnull/glnull.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    char *text = static_cast<char *>(std::malloc(size + 1));
    std::memcpy(text, data, size);
    text[size] = 0;
    long before = glnull::bitmaps;
    jtext::render_jstring(144, 16, text);
    if (glnull::bitmaps - before > long(strnlen(text, jtext::text_max))) {
        std::abort();
    }
    std::free(text);
    return 0;
}
