// utf82sjis.cpp: UTF-8 text to Shift_JIS through the built-in table _unitbl.
//
// Depends on: jtext/data (_unitbl).
#include "jtext/jtext.h"

namespace jtext {

// Table entry of a code point; code points without an entry (0xA000 to
// 0xF8FF and above 0xFFFF) have no mapping.
static unsigned lookup(unsigned cp) {
    if (cp < 0xA000) {
        return _unitbl[cp];
    }
    if (cp >= 0xF900 && cp <= 0xFFFF) {
        return _unitbl[cp - 0x5900];
    }
    return 0;
}

// Writes the Shift_JIS code of a code point: lead and trail byte, one byte,
// or a space where there is no mapping. Returns the new output count.
static int put_code(unsigned cp, char *out, int n) {
    unsigned code = lookup(cp);
    if (code >= 0x100) {
        out[n++] = static_cast<char>(code >> 8);
        out[n++] = static_cast<char>(code & 0xFF);
    } else if (code != 0) {
        out[n++] = static_cast<char>(code);
    } else {
        out[n++] = ' ';
    }
    return n;
}

// One-, two- and three-byte sequences are decoded (continuation bytes give
// their low six bits, unchecked); any other byte, and a sequence cut short
// by the end of the text, becomes one space per byte. Text of text_max bytes
// or more is converted as its first text_max bytes.
// NOTE: nothing is read past the text's end, and the output is never longer
// than the input: each sequence yields at most as many bytes as it has.
int utf82sjis(const char *in, char *out) {
    const unsigned char *s = reinterpret_cast<const unsigned char *>(in);
    int len = 0;
    while (len < text_max && s[len] != 0) {
        len++;
    }
    int n = 0;
    int i = 0;
    while (i < len) {
        unsigned b = s[i];
        int need = (b >= 0xC2 && b <= 0xDF) ? 1 : (b >= 0xE0 && b <= 0xEF) ? 2 : 0;
        if (b < 0x80) {
            n = put_code(b, out, n);
            i += 1;
        } else if (need == 0 || i + need >= len) {
            out[n++] = ' '; // not a lead byte, or a sequence cut short
            i += 1;
        } else if (need == 1) {
            n = put_code(((b & 0x1F) << 6) | (s[i + 1] & 0x3F), out, n);
            i += 2;
        } else {
            unsigned cp = ((b & 0x0F) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3F);
            if (cp != 0) {
                n = put_code(cp, out, n);
            }
            i += 3;
        }
    }
    out[n] = 0;
    return n;
}

} // namespace jtext
