// b64decode.cpp: base64 decoding of the glyph texts (RFC 4648, section 4,
// standard alphabet with '=' padding), driven by _dec_table.
//
// Depends on: jtext/data (_dec_table), the C runtime (stderr).
#include "jtext/jtext.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace jtext {

// 6-bit value of a character; bytes of 128 and above, outside the table,
// count as 0.
static inline unsigned value(char c) {
    unsigned u = static_cast<unsigned char>(c);
    return u < dec_table_size ? _dec_table[u] : 0u;
}

// The four 6-bit values of a group side by side: its three bytes.
// NOTE: a group of 7-bit characters, as in every glyph text, is looked up
// directly; only a group holding a byte of 128 or above takes the checked
// path, so that the table is never read outside its bounds.
static inline unsigned group_value(const char *t) {
    std::uint32_t word;
    std::memcpy(&word, t, 4);
    if ((word & 0x80808080u) == 0) {
        const unsigned char *u = reinterpret_cast<const unsigned char *>(t);
        return unsigned(_dec_table[u[0]]) << 18 | unsigned(_dec_table[u[1]]) << 12 |
               unsigned(_dec_table[u[2]]) << 6 | _dec_table[u[3]];
    }
    return value(t[0]) << 18 | value(t[1]) << 12 | value(t[2]) << 6 | value(t[3]);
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
        unsigned v = group_value(text + 4 * g);
        out[3 * g] = static_cast<unsigned char>(v >> 16);
        out[3 * g + 1] = static_cast<unsigned char>(v >> 8);
        out[3 * g + 2] = static_cast<unsigned char>(v);
    }
    int n = 3 * (groups - 1) + (3 - pad); // 0 for an empty text
    out[n] = 0;
    *outlen = n;
    return 0;
}

} // namespace jtext
