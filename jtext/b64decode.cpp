// b64decode.cpp: base64 decoding of the glyph texts (RFC 4648, section 4,
// standard alphabet with '=' padding), driven by _dec_table.
//
// Depends on: jtext/data (_dec_table), the C runtime (stderr).
#include "jtext/jtext.h"

#include <cstdio>

namespace jtext {

// 6-bit value of a character; bytes of 128 and above, outside the table,
// count as 0.
static unsigned value(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u < dec_table_size ? _dec_table[u] : 0u;
}

// Every group of four characters writes all three of its bytes; the zero
// byte then goes where the decoded data ends, which the trailing '='
// characters move back by one or two.
// NOTE: only the length is checked; other characters decode as 0 and '='
// in the middle is not noticed.
int _b64decode(const char *text, int length, unsigned char *out, int *outlen) {
    if (length < 0 || length % 4 != 0) {
        std::fprintf(stderr, "String length (%u) must be a multiple of 4.\n",
                     static_cast<unsigned>(length));
        return 1;
    }
    int groups = length / 4;
    int pad = 0;
    if (groups > 0) { // an empty text has no last characters to look at
        pad = (text[length - 1] == '=') + (text[length - 2] == '=');
    }
    for (int g = 0; g < groups; g++) {
        unsigned a = value(text[4 * g]), b = value(text[4 * g + 1]);
        unsigned c = value(text[4 * g + 2]), d = value(text[4 * g + 3]);
        out[3 * g] = static_cast<unsigned char>((a << 2) | ((b >> 4) & 3));
        out[3 * g + 1] = static_cast<unsigned char>((b << 4) | ((c >> 2) & 15));
        out[3 * g + 2] = static_cast<unsigned char>((c << 6) + d);
    }
    int n = 3 * (groups - 1) + (3 - pad); // 0 for an empty text
    out[n] = 0;
    *outlen = n;
    return 0;
}

} // namespace jtext
