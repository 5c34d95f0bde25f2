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

// Code point of the three-byte sequence at s (continuation bytes unchecked).
static inline unsigned three_byte(const unsigned char *s) {
    return ((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
}

// Printable ASCII, which the table maps to itself.
static inline bool printable(unsigned b) {
    return b >= 0x20 && b < 0x7F;
}

// One-, two- and three-byte sequences are decoded (continuation bytes give
// their low six bits, unchecked); any other byte, and a sequence cut short
// by the end of the text, becomes one space per byte. Text of text_max bytes
// or more is converted as its first text_max bytes. Each code point writes
// its lead and trail byte, its one byte, or a space where it has no mapping.
// NOTE: nothing is read past the text's end (every byte a sequence needs is
// checked to lie before it), and the output is never longer than the input:
// no sequence yields more bytes than it has.
// NOTE: for speed, the two kinds of run the text is made of are taken apart
// from the general case: printable ASCII is copied in one go, and three-byte
// sequences with a two-byte code (the kana and kanji) are converted in a
// loop of their own; whatever else a three-byte sequence gives falls through
// to the general case, so every input gives the same bytes as byte by byte.
int utf82sjis(const char *in, char *out) {
    const unsigned char *s = reinterpret_cast<const unsigned char *>(in);
    const unsigned char *end = s + strnlen(in, text_max);
    char *o = out;
    while (s < end) {
        unsigned b = *s;
        unsigned cp;
        if (printable(b)) {
            do {
                *o++ = static_cast<char>(*s++);
            } while (s < end && printable(*s));
            continue;
        }
        if (b >= 0xE0 && b <= 0xEF && end - s > 2) {
            const unsigned char *last = end - 2; // a three-byte sequence starts before it
            unsigned code;
            while ((code = lookup(three_byte(s))) >= 0x100) {
                o[0] = static_cast<char>(code >> 8);
                o[1] = static_cast<char>(code & 0xFF);
                o += 2;
                s += 3;
                if (s >= last || (*s & 0xF0) != 0xE0) {
                    break;
                }
            }
            if (s >= last || (*s & 0xF0) != 0xE0) {
                continue; // the run ended with a two-byte code
            }
            cp = three_byte(s);
            s += 3;
            if (cp == 0) {
                continue; // an overlong zero writes nothing
            }
        } else if (b < 0x80) {
            cp = b;
            s += 1;
        } else if (b >= 0xC2 && b <= 0xDF && end - s > 1) {
            cp = ((b & 0x1F) << 6) | (s[1] & 0x3Fu);
            s += 2;
        } else {
            *o++ = ' '; // not a lead byte, or a sequence cut short
            s += 1;
            continue;
        }
        unsigned code = lookup(cp);
        if (code >= 0x100) {
            o[0] = static_cast<char>(code >> 8);
            o[1] = static_cast<char>(code & 0xFF);
            o += 2;
        } else {
            *o++ = code != 0 ? static_cast<char>(code) : ' ';
        }
    }
    *o = 0;
    return static_cast<int>(o - out);
}

} // namespace jtext
