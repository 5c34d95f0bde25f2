// utf82sjis.cpp: UTF-8 text to Shift_JIS through the built-in table _unitbl.
//
// Depends on: jtext/data (_unitbl).
#include "jtext/jtext.h"

#include <cstring>

namespace jtext {

// Table entry of a code point below 0x10000; code points without an entry
// (0xA000 to 0xF8FF) have no mapping.
static inline unsigned lookup(unsigned cp) {
    if (cp < 0xA000) {
        return _unitbl[cp];
    }
    return cp >= 0xF900 ? _unitbl[cp - 0x5900] : 0;
}

// One-, two- and three-byte sequences are decoded (continuation bytes give
// their low six bits, unchecked); any other byte, and a sequence cut short
// by the end of the text, becomes one space per byte. Text of text_max bytes
// or more is converted as its first text_max bytes. Each code point writes
// its lead and trail byte, its one byte, or a space where it has no mapping.
// NOTE: nothing is read past the text's end (every byte a sequence needs is
// checked to lie before it), and the output is never longer than the input:
// no sequence yields more bytes than it has.
int utf82sjis(const char *in, char *out) {
    const unsigned char *s = reinterpret_cast<const unsigned char *>(in);
    const unsigned char *end = s + strnlen(in, text_max);
    int n = 0;
    while (s < end) {
        unsigned b = *s;
        unsigned cp;
        if (b < 0x80) {
            cp = b;
            s += 1;
        } else if (b >= 0xE0 && b <= 0xEF && end - s > 2) {
            cp = ((b & 0x0F) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
            s += 3;
            if (cp == 0) {
                continue; // an overlong zero writes nothing
            }
        } else if (b >= 0xC2 && b <= 0xDF && end - s > 1) {
            cp = ((b & 0x1F) << 6) | (s[1] & 0x3Fu);
            s += 2;
        } else {
            out[n++] = ' '; // not a lead byte, or a sequence cut short
            s += 1;
            continue;
        }
        unsigned code = lookup(cp);
        if (code >= 0x100) {
            out[n] = static_cast<char>(code >> 8);
            out[n + 1] = static_cast<char>(code & 0xFF);
            n += 2;
        } else {
            out[n++] = code != 0 ? static_cast<char>(code) : ' ';
        }
    }
    out[n] = 0;
    return n;
}

} // namespace jtext
