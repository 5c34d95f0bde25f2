// render_jstring.cpp: one line of UTF-8 text drawn with the built-in font,
// glyph by glyph as GL bitmaps in the current colour.
//
// Depends on: jtext (utf82sjis, _sjis2jis, _b64decode), jtext/data (_bmpb64), GL.
#include "jtext/jtext.h"

#include <GL/gl.h>
#include <cstring>

namespace jtext {

// Glyph size in pixels; a half-width glyph is half as wide.
static const int glyph_height = 16;
static const int fullwidth = 16;
static const int halfwidth = 8;

// GL bitmap rows are 4 bytes apart: the default unpack alignment.
static const int bitmap_row = 4;

// Range of j1 * 94 + j2 that the store holds: JIS rows 1 to 92 (slot = q - 2879).
static const int first_q = 3136;
static const int last_q = 11782;

// Two-byte Shift_JIS code when the lead byte is 0x81 to 0x9F or 0xE0 to 0xFF.
static bool is_lead_byte(unsigned b) {
    return (b >= 0x81 && b <= 0x9F) || b >= 0xE0;
}

// Codes outside JIS rows 1 to 92 get the blank full-width glyph.
int fullwidth_slot(int lead, int trail) {
    int j1, j2;
    _sjis2jis(lead, trail, &j1, &j2);
    int q = j1 * 94 + j2;
    return (q >= first_q && q <= last_q) ? q - 2879 : blank_fullwidth_slot;
}

// Decodes a slot's base64 text into glyph: copied into slot text, decoded
// into decoded, then copied over. On a failed decode glyph keeps what it had.
static void decode_slot(int slot, char *slottext, unsigned char *decoded, unsigned char *glyph) {
    std::size_t len = strnlen(_bmpb64[slot], glyph_slot_size - 1);
    std::memcpy(slottext, _bmpb64[slot], len);
    slottext[len] = 0;
    int outlen = 0;
    _b64decode(slottext, static_cast<int>(len), decoded, &outlen);
    if (outlen > 0) {
        std::memcpy(glyph, decoded, static_cast<std::size_t>(outlen));
    }
}

// Each Shift_JIS byte i of the converted text has its glyph's lower-left
// corner at (x + 8 i, y): a full-width character takes two bytes and so 16
// pixels. Glyph rows are copied bottom-up, since GL bitmaps run upward.
void render_jstring(int x, int y, const char *text) {
    char sjis[1024];
    char slottext[1024];
    unsigned char decoded[1024];
    unsigned char glyph[1024] = {0};
    unsigned char bitmap[1024];
    int n = utf82sjis(text, sjis);
    std::memset(bitmap, 0, glyph_height * bitmap_row);
    const unsigned char *s = reinterpret_cast<const unsigned char *>(sjis);
    int i = 0;
    while (i < n && s[i] != 0) {
        unsigned b = s[i];
        if (is_lead_byte(b) && i + 1 < n) {
            decode_slot(fullwidth_slot(static_cast<int>(b), s[i + 1]), slottext, decoded, glyph);
            for (int r = 0; r < glyph_height; r++) {
                bitmap[(15 - r) * bitmap_row] = glyph[2 * r];
                bitmap[(15 - r) * bitmap_row + 1] = glyph[2 * r + 1];
            }
            glRasterPos2i(x + halfwidth * i, y);
            glBitmap(fullwidth, glyph_height, 0, 0, fullwidth, 0, bitmap);
            i += 2;
        } else {
            decode_slot(b >= 0x21 ? static_cast<int>(b) : blank_halfwidth_slot, slottext, decoded,
                        glyph);
            for (int r = 0; r < glyph_height; r++) {
                bitmap[(15 - r) * bitmap_row] = glyph[r];
            }
            glRasterPos2i(x + halfwidth * i, y);
            glBitmap(halfwidth, glyph_height, 0, 0, halfwidth, 0, bitmap);
            i += 1;
        }
    }
}

} // namespace jtext
