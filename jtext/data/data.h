// data.h: the constant tables built into the program for Japanese text.
//
// Depends on: nothing.
#ifndef JTEXT_DATA_DATA_H
#define JTEXT_DATA_DATA_H

namespace jtext {

// Base64 decoding: a 7-bit character code to its 6-bit value ('=' and
// characters outside the alphabet give 0).
const int dec_table_size = 128;
extern const unsigned char _dec_table[dec_table_size];

// The bitmap font: slots 0 to 255 hold the 8 x 16 glyphs of the single-byte
// codes, slots 256 on the 16 x 16 glyphs of JIS X 0208 rows 1 to 92 (slot
// 256 + (row - 1) * 94 + (cell - 1)). Each slot is a zero-ended base64 text.
const int glyph_slots = 8904;
const int glyph_slot_size = 48;
const int blank_halfwidth_slot = 32;
const int blank_fullwidth_slot = 256;
extern const char _bmpb64[glyph_slots][glyph_slot_size];

// Unicode to Shift_JIS: index cp for cp < 0xA000, cp - 0x5900 for cp from
// 0xF900 to 0xFFFF. 0 = no mapping, below 0x100 a one-byte code, else lead
// byte in the high 8 bits and trail byte in the low 8.
const int unitbl_size = 42752;
extern const unsigned short _unitbl[unitbl_size];

} // namespace jtext

#endif
