// jtext.h: Japanese text rendering. UTF-8 text is converted to Shift_JIS,
// each character mapped to its JIS row and cell, to a glyph of the built-in
// font, and drawn as a GL bitmap in the current colour.
//
// Depends on: jtext/data (tables), GL.
#ifndef JTEXT_JTEXT_H
#define JTEXT_JTEXT_H

#include "jtext/data/data.h"

namespace jtext {

// Longest text handled, in bytes; longer text is cut to this.
const int text_max = 1023;

// Draws one line of UTF-8 text; (x, y) is the left end of its bottom pixel
// row. Half-width glyphs are 8 pixels wide, full-width ones 16.
void render_jstring(int x, int y, const char *text);

// UTF-8 to Shift_JIS through _unitbl; anything it cannot map becomes a
// space. Writes the result and a zero byte to out, which needs as many
// bytes as the input (at most text_max) plus one; returns the bytes written
// before the zero byte.
int utf82sjis(const char *in, char *out);

// Two-byte Shift_JIS code (lead c1, trail c2) to JIS X 0208 codes j1, j2.
void _sjis2jis(int c1, int c2, int *j1, int *j2);

// Glyph slot of a two-byte Shift_JIS code (lead and trail byte).
int fullwidth_slot(int lead, int trail);

// Decodes length base64 characters of text into out, followed by a zero
// byte; out needs 3 * (length / 4) + 1 bytes. Returns 0, or 1 when length is
// not a multiple of 4 (reported on standard error; outputs untouched).
int _b64decode(const char *text, int length, unsigned char *out, int *outlen);

} // namespace jtext

#endif
