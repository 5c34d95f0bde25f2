// sjis2jis.cpp: two-byte Shift_JIS to JIS X 0208 row and cell codes.
//
// Depends on: nothing.
#include "jtext/jtext.h"

namespace jtext {

// The standard conversion: each lead byte covers two JIS rows, the trail
// byte picks the row (below or from 0x9F) and the cell.
void _sjis2jis(int c1, int c2, int *j1, int *j2) {
    *j1 = c1 <= 0x9F ? 2 * (c1 - 0x71) + 1 : 2 * (c1 - 0xB1) + 1;
    if (c2 >= 0x9F) {
        *j2 = c2 - 0x7E;
        *j1 += 1;
    } else {
        *j2 = c2 - 0x1F - (c2 > 0x7E ? 1 : 0);
    }
}

} // namespace jtext
