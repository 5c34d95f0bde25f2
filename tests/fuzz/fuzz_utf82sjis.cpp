// fuzz_utf82sjis.cpp: arbitrary bytes through the UTF-8 to Shift_JIS converter.
// The text sits at the very end of its own allocation, so any read past its
// zero byte is caught; the output must fit the input and never end in a lead
// byte without its trail byte.
#include "jtext/jtext.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    char *text = static_cast<char *>(std::malloc(size + 1));
    std::memcpy(text, data, size);
    text[size] = 0;
    size_t len = strnlen(text, jtext::text_max);
    char out[1024];
    int n = jtext::utf82sjis(text, out);
    if (n < 0 || size_t(n) > len || out[n] != 0 || std::strlen(out) != size_t(n)) {
        std::abort();
    }
    for (int i = 0; i < n; i++) {
        unsigned b = static_cast<unsigned char>(out[i]);
        if ((b >= 0x81 && b <= 0x9F) || b >= 0xE0) {
            if (i + 1 >= n) {
                std::abort(); // a lead byte without its trail byte
            }
            i++;
        }
    }
    std::free(text);
    return 0;
}
