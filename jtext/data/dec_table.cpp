// dec_table.cpp: the base64 decoding table, written out as data.
// 'A'-'Z' give 0-25, 'a'-'z' 26-51, '0'-'9' 52-61, '+' 62, '/' 63; every
// other 7-bit code, '=' included, gives 0.
// REF: RFC 4648, section 4 (the standard base64 alphabet).
#include "jtext/data/data.h"

namespace jtext {

const unsigned char _dec_table[dec_table_size] = {
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 0x00
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 0x10
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  62, 0,  0,  0,  63, // 0x20 '+' '/'
    52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 0,  0,  0,  0,  0,  0,  // 0x30 '0'-'9'
    0,  0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, // 0x40 'A'-'O'
    15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 0,  0,  0,  0,  0,  // 0x50 'P'-'Z'
    0,  26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, // 0x60 'a'-'o'
    41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 0,  0,  0,  0,  0,  // 0x70 'p'-'z'
};

} // namespace jtext
