// fuzz_b64decode.cpp: arbitrary text through the base64 decoder. The text and
// the output buffer are allocated to their exact sizes (3 bytes a group and
// the zero byte), so a read or write outside either is caught.
#include "jtext/jtext.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// Runs the decoder with standard error sent to /dev/null, so that the length
// message of every rejected input does not flood the fuzzer's output.
static int decode_quietly(const char *text, int length, unsigned char *out, int *outlen) {
    int saved = dup(2);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    int r = jtext::_b64decode(text, length, out, outlen);
    dup2(saved, 2);
    close(null);
    close(saved);
    return r;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    int length = int(size);
    char *text = static_cast<char *>(std::malloc(size ? size : 1));
    std::memcpy(text, data, size);
    size_t room = 3 * (size / 4) + 1;
    unsigned char *out = static_cast<unsigned char *>(std::malloc(room));
    int outlen = -7;
    int r = length % 4 ? decode_quietly(text, length, out, &outlen)
                       : jtext::_b64decode(text, length, out, &outlen);
    if (length % 4) {
        if (r != 1 || outlen != -7) {
            std::abort();
        }
    } else if (r != 0 || outlen < 0 || size_t(outlen) >= room || out[outlen] != 0 ||
               (length > 0 && outlen < 3 * (length / 4) - 2)) {
        std::abort();
    }
    std::free(out);
    std::free(text);
    return 0;
}
