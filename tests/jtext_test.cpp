// jtext_test.cpp: the base64 decoder, the Unicode-to-Shift_JIS table and
// converter, the glyph store and the string renderer.
#include "jtext/jtext.h"
#include "tests/testing.h"

#include <GL/gl.h>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

using Bytes = std::vector<unsigned char>;

// --- base64 decoder ---------------------------------------------------------

Bytes decode(const std::string &text) {
    unsigned char out[1024];
    std::memset(out, 0xAA, sizeof out);
    int n = -1;
    EXPECT_EQ(jtext::_b64decode(text.c_str(), int(text.size()), out, &n), 0);
    EXPECT_EQ(out[n], 0) << "a zero byte follows the decoded bytes";
    return Bytes(out, out + n);
}

TEST(B64decode, DecodesGlyphTexts) {
    EXPECT_EQ(decode("AAAAAAAAAAAAAAAAAAAAAA=="), Bytes(16, 0));
    Bytes want = {0, 0, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0, 0, 0x10, 0x10, 0, 0};
    EXPECT_EQ(decode("AAAQEBAQEBAQEAAAEBAAAA=="), want);
    EXPECT_EQ(decode("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="), Bytes(32, 0));
    EXPECT_EQ(decode("TWFu"), (Bytes{'M', 'a', 'n'}));
    EXPECT_EQ(decode("/+8="), (Bytes{0xFF, 0xEF}));
}

TEST(B64decode, LengthErrorLeavesOutputsUntouched) {
    unsigned char out[16];
    std::memset(out, 0xAA, sizeof out);
    int n = 12345;
    testing::internal::CaptureStderr();
    int r = jtext::_b64decode("AAAAAAAAAA", 10, out, &n);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r, 1);
    EXPECT_EQ(err, "String length (10) must be a multiple of 4.\n");
    EXPECT_EQ(n, 12345);
    EXPECT_EQ(Bytes(out, out + 16), Bytes(16, 0xAA));
}

// An empty text decodes to nothing and reads nothing before the text; bytes
// of 128 and above decode as 0 and read nothing outside the table.
// (AddressSanitizer checks the reads in the sanitizer build.)
TEST(B64decode, EmptyTextAndHighBytesStayInBounds) {
    char *empty = new char[1]{0};
    unsigned char out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    int n = -1;
    EXPECT_EQ(jtext::_b64decode(empty, 0, out, &n), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(out[0], 0);
    delete[] empty;
    EXPECT_EQ(decode("\x80\xFF\xC3\xA9"), Bytes(3, 0));
}

TEST(DecTable, MatchesTheBase64Alphabet) {
    const char *alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int c = 0; c < 128; c++) {
        const char *p = c ? std::strchr(alphabet, c) : nullptr;
        EXPECT_EQ(jtext::_dec_table[c], p ? p - alphabet : 0) << c;
    }
}

// --- Unicode-to-Shift_JIS table and converter -------------------------------

std::string convert(const std::string &in) {
    char out[1024];
    int n = jtext::utf82sjis(in.c_str(), out);
    EXPECT_EQ(size_t(n), std::strlen(out));
    return std::string(out, size_t(n));
}

TEST(Utf82sjis, ConvertsText) {
    struct Case {
        const char *name, *in, *out;
    } cases[] = {
        {"degree sign", "°", "\x81\x8B"},
        {"half-width semi-voiced mark", "ﾟ", "\xDF"},
        {"title", "光の反射/屈折", "\x8C\xF5\x82\xCC\x94\xBD\x8E\xCB/\x8B\xFC\x90\xDC"},
        {"backslash stays 0x5C", "\\", "\x5C"},
        {"yen sign becomes 0x5C", "\xC2\xA5", "\x5C"},
        {"overline becomes 0x7E", "\xE2\x80\xBE", "\x7E"},
        {"ASCII", "n = 1.33%", "n = 1.33%"},
        {"tab", "\t", " "},
        {"accented letter", "é", " "},
        {"Hangul syllable", "\xEA\xB0\x80", " "},
        {"emoji, four bytes", "\xF0\x9F\x98\x80", "    "},
        {"stray continuation byte", "a\x80z", "a z"},
        {"overlong zero writes nothing", "a\xE0\x80\x80z", "az"},
        {"arrows, perpendicular, parallel", "→⊥∥", "\x81\xA8\x81\xDB\x81\x61"},
        {"ideographic space", "\xE3\x80\x80", "\x81\x40"},
        {"user-defined area has no entry", "\xEE\x80\x80", " "},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(convert(c.in), c.out) << c.name;
    }
}

TEST(Utf82sjis, LongTextIsCutTo1023Bytes) {
    std::string in(2000, 'a');
    EXPECT_EQ(convert(in), std::string(1023, 'a'));
    // 341 three-byte characters fit in 1023 bytes; the next one is cut.
    std::string kanji;
    for (int i = 0; i < 400; i++) {
        kanji += "光";
    }
    std::string want;
    for (int i = 0; i < 341; i++) {
        want += "\x8C\xF5";
    }
    EXPECT_EQ(convert(kanji), want);
}

// A sequence cut short by the end of the text reads nothing past its zero
// byte and yields no more bytes than it has. Each text sits at the end of
// its own allocation, so AddressSanitizer catches any read beyond it.
TEST(Utf82sjis, TruncatedSequencesStayInBounds) {
    const char *cases[] = {"\xC3", "\xE5", "\xE5\x85", "a\xE5\x85", "\xF0\x9F\x98", "\xC3\xA9\xE3"};
    for (const char *text : cases) {
        size_t len = std::strlen(text);
        char *copy = new char[len + 1];
        std::memcpy(copy, text, len + 1);
        char out[1024];
        int n = jtext::utf82sjis(copy, out);
        EXPECT_LE(size_t(n), len);
        for (int i = 0; i < n; i++) {
            EXPECT_NE(out[i], 0);
        }
        delete[] copy;
    }
    EXPECT_EQ(convert("a\xE5\x85"), "a  ");
}

// Table entry of a code point, or 0 where the table has none.
unsigned entry(unsigned cp) {
    if (cp < 0xA000) {
        return jtext::_unitbl[cp];
    }
    return cp >= 0xF900 && cp <= 0xFFFF ? jtext::_unitbl[cp - 0x5900] : 0;
}

TEST(Unitbl, EveryEntryFollowsTheRules) {
    int nonzero = 0;
    for (unsigned i = 0; i < unsigned(jtext::unitbl_size); i++) {
        unsigned cp = i < 0xA000 ? i : i + 0x5900;
        unsigned v = jtext::_unitbl[i];
        SCOPED_TRACE(testing_support::format("U+%04.0f", cp));
        if (v == 0) {
            continue;
        }
        nonzero++;
        if (v < 0x100) {
            bool ascii = cp >= 0x20 && cp <= 0x7E && v == cp;
            bool kana = cp >= 0xFF61 && cp <= 0xFF9F && v == cp - 0xFF61 + 0xA1;
            bool extra = (cp == 0xA5 && v == 0x5C) || (cp == 0x203E && v == 0x7E);
            EXPECT_TRUE(ascii || kana || extra) << v;
            continue;
        }
        unsigned lead = v >> 8, trail = v & 0xFF;
        EXPECT_TRUE((lead >= 0x81 && lead <= 0x84) || (lead >= 0x87 && lead <= 0x9F) ||
                    (lead >= 0xE0 && lead <= 0xEA) || lead == 0xED || lead == 0xEE)
            << lead;
        EXPECT_TRUE(trail >= 0x40 && trail <= 0xFC && trail != 0x7F) << trail;
        EXPECT_LT(v, 0xFA40u);
    }
    EXPECT_EQ(nonzero, 7492);
    for (unsigned cp = 0; cp <= 0x1F; cp++) {
        EXPECT_EQ(entry(cp), 0u);
    }
    EXPECT_EQ(entry(0x7F), 0u);
    EXPECT_EQ(entry(0x80), 0u);
}

// Characters with several CP932 codes take the JIS X 0208 one, else the
// NEC row 13 one, else the NEC-selected IBM one; the eight extras.
TEST(Unitbl, PreferredCodesAndExtras) {
    const unsigned cases[][2] = {
        {0x2235, 0x81E6}, // ∵: row 2, not NEC 0x879A or IBM 0xFA5B
        {0xFFE2, 0x81CA}, // ￢: row 2, not 0xEEF9 or 0xFA54
        {0x2160, 0x8754}, // Ⅰ: NEC row 13, not IBM 0xFA4A
        {0x2170, 0xEEEF}, // ⅰ: NEC-selected IBM, not IBM 0xFA40
        {0x7E8A, 0xED40}, // 纊: NEC-selected IBM, not IBM 0xFA5C
        {0xFFE4, 0xEEFA}, // ￤
        {0x00A2, 0x8191}, {0x00A3, 0x8192}, {0x00A5, 0x5C},   {0x00AC, 0x81CA},
        {0x2016, 0x8161}, {0x203E, 0x7E},   {0x2212, 0x817C}, {0x301C, 0x8160},
        {0xE000, 0},      {0xA000, 0},      {0xAC00, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(entry(c[0]), c[1]) << std::hex << c[0];
    }
}

// The converter's rules taken one byte at a time, without its runs: the
// reference the converter is held to over mixed text.
std::string convert_bytewise(const std::string &text) {
    std::string in = text.substr(0, std::min(text.find('\0'), size_t(jtext::text_max)));
    std::string out;
    size_t i = 0;
    while (i < in.size()) {
        unsigned b = static_cast<unsigned char>(in[i]);
        size_t left = in.size() - i;
        unsigned cp;
        if (b < 0x80) {
            cp = b;
            i += 1;
        } else if (b >= 0xE0 && b <= 0xEF && left >= 3) {
            cp = (b & 0x0Fu) << 12 | (static_cast<unsigned char>(in[i + 1]) & 0x3Fu) << 6 |
                 (static_cast<unsigned char>(in[i + 2]) & 0x3Fu);
            i += 3;
            if (cp == 0) {
                continue;
            }
        } else if (b >= 0xC2 && b <= 0xDF && left >= 2) {
            cp = (b & 0x1Fu) << 6 | (static_cast<unsigned char>(in[i + 1]) & 0x3Fu);
            i += 2;
        } else {
            out += ' ';
            i += 1;
            continue;
        }
        unsigned code = entry(cp);
        if (code >= 0x100) {
            out += static_cast<char>(code >> 8);
            out += static_cast<char>(code & 0xFF);
        } else {
            out += code != 0 ? static_cast<char>(code) : ' ';
        }
    }
    return out;
}

// Mixed text, pieces drawn at random (a fixed seed) from what each branch
// of the converter takes: runs of ASCII and of kanji, control characters,
// kana with one-byte codes, code points with no entry, two-byte sequences,
// overlong zeros, stray and four-byte sequences, and texts cut short
// anywhere; the converter gives what the byte-by-byte rules give.
TEST(Utf82sjis, RunsGiveWhatByteByByteGives) {
    const char *pieces[] = {
        "n = 1.33", "A", "~", " ", "\t", "\x7F", "\x01", "光", "屈折率", "→", "⊥", "ｱ", "ﾟ",
        "\xEF\xBD\xA0", "\xE3\x80\x80", "\xEE\x80\x80", "\xEA\xB0\x80", "é", "\xC2\xA5", "°",
        "\xE0\x80\x80", "\xC0\x80", "\x80", "\xBF", "\xFF", "\xF0\x9F\x98\x80", "\xE5", "\xE5\x85",
        "\xE5\x41\x42", "\xC3", "\xE2\x80\xBE", "\xEF\xBF\xA2", "\xEF\xA4\x80",
    };
    const size_t count = sizeof pieces / sizeof pieces[0];
    unsigned seed = 12345;
    for (int t = 0; t < 4000; t++) {
        std::string text;
        int length = t % 7 == 0 ? 400 : 1 + t % 12; // some past text_max
        for (int p = 0; p < length; p++) {
            seed = seed * 1103515245u + 12345u;
            text += pieces[(seed >> 16) % count];
        }
        seed = seed * 1103515245u + 12345u;
        if (t % 3 == 0) {
            text.resize(text.size() - (seed >> 16) % std::min<size_t>(text.size(), 3));
        }
        // At the end of its own allocation, for AddressSanitizer.
        char *copy = new char[text.size() + 1];
        std::memcpy(copy, text.c_str(), text.size() + 1);
        char out[1024];
        int n = jtext::utf82sjis(copy, out);
        EXPECT_EQ(std::string(out, size_t(n)), convert_bytewise(text)) << testing::PrintToString(text);
        delete[] copy;
    }
}

// --- glyph store --------------------------------------------------------------

Bytes glyph(int slot) {
    const char *text = jtext::_bmpb64[slot];
    return decode(std::string(text, strnlen(text, jtext::glyph_slot_size)));
}

int slot_of(unsigned code) {
    if (code < 0x100) {
        return code >= 0x21 ? int(code) : jtext::blank_halfwidth_slot;
    }
    int j1, j2;
    jtext::_sjis2jis(int(code >> 8), int(code & 0xFF), &j1, &j2);
    return j1 * 94 + j2 - 2879;
}

// A glyph as the font file has it: 16 rows, top first, '#' for a pixel that
// is set, 8 or 16 pixels wide.
struct FontGlyph {
    const char *name;
    int slot;
    const char *rows[16];
};

// The title's glyphs, the letter A, two half-width katakana and four kanji
// whose texts hold the rest of the base64 alphabet, copied from the BDF text
// pcf2bdf makes of Debian's xfonts-shinonome (shnm8x16r.pcf.gz for 8 pixels,
// shnmk16.pcf.gz for 16; each glyph's box fills the cell) and checked by eye.
const FontGlyph font_glyphs[] = {
    {"A", 65, // shnm8x16r 0x41
     {"........",
      "...#....",
      "...#....",
      "..#.#...",
      "..#.#...",
      "..#.#...",
      ".#...#..",
      ".#...#..",
      ".#...#..",
      ".#####..",
      "#.....#.",
      "#.....#.",
      "#.....#.",
      "#.....#.",
      "........",
      "........"}},
    {"/", 47, // shnm8x16r 0x2F
     {"........",
      "......#.",
      "......#.",
      ".....#..",
      ".....#..",
      "....#...",
      "....#...",
      "...#....",
      "...#....",
      "..#.....",
      "..#.....",
      ".#......",
      ".#......",
      "#.......",
      "#.......",
      "........"}},
    {"ｱ", 177, // shnm8x16r 0xB1
     {"........",
      "........",
      "#######.",
      "......#.",
      "...#..#.",
      "...#..#.",
      "...#.#..",
      "...##...",
      "...#....",
      "...#....",
      "..#.....",
      "..#.....",
      ".#......",
      "#.......",
      "........",
      "........"}},
    {"ﾟ", 223, // shnm8x16r 0xDF
     {"........",
      ".##.....",
      "#..#....",
      "#..#....",
      ".##.....",
      "........",
      "........",
      "........",
      "........",
      "........",
      "........",
      "........",
      "........",
      "........",
      "........",
      "........"}},
    {"光", 2504, // shnmk16 JIS 3877
     {"........#.......",
      "........#.......",
      "....#...#...#...",
      ".....#..#...#...",
      ".....#..#..#....",
      ".....#..#.#.....",
      "........#.......",
      ".###############",
      ".......#..#.....",
      ".......#..#.....",
      ".......#..#.....",
      "......#...#.....",
      "......#...#.....",
      ".....#....#....#",
      "....#......#...#",
      "..##........####"}},
    {"の", 583, // shnmk16 JIS 244E
     {"................",
      "................",
      ".......####.....",
      ".....##.#..#....",
      "....#...#...#...",
      "...#....#....#..",
      "...#....#....#..",
      "..#....#......#.",
      "..#....#......#.",
      "..#...#......#..",
      "..#..#.......#..",
      "...##.......#...",
      "...........#....",
      ".........##.....",
      "................",
      "................"}},
    {"反", 3952, // shnmk16 JIS 483F
     {"................",
      "...############.",
      "...#............",
      "...#............",
      "...#............",
      "...##########...",
      "...#..#.....#...",
      "...#..#.....#...",
      "...#...#...#....",
      "...#...#...#....",
      "...#....#.#.....",
      "...#.....#......",
      "...#....#.#.....",
      "..#....#...#....",
      "..#..##.....##..",
      ".#.##.........##"}},
    {"射", 2838, // shnmk16 JIS 3C4D
     {"......#......#..",
      ".....#.......#..",
      "...#####.....#..",
      "...#...#.....#..",
      "...#...#########",
      "...#####.....#..",
      "...#...#.....#..",
      "...#####.##..#..",
      "...#...##..#.#..",
      "...#####...#.#..",
      ".###...#.....#..",
      "......##.....#..",
      ".....#.#.....#..",
      "...##..#.....#..",
      ".##....#.....#..",
      "......##....##.."}},
    {"屈", 2323, // shnmk16 JIS 367E
     {"................",
      "...###########..",
      "...#.........#..",
      "...#.........#..",
      "...###########..",
      "...#....#.......",
      "...#.#..#...#...",
      "...#.#..#...#...",
      "...#.#..#...#...",
      "...#.########...",
      "...#....#.......",
      "...##...#....#..",
      "..#.#...#....#..",
      "..#.#...#....#..",
      ".#..##########..",
      "................"}},
    {"折", 3231, // shnmk16 JIS 405E
     {"....#........#..",
      "....#......##...",
      "....#...###.....",
      "....#...#.......",
      ".######.#.......",
      "....#...########",
      "....#...#...#...",
      "....#...#...#...",
      "....###.#...#...",
      ".####...#...#...",
      "....#...#...#...",
      "....#...#...#...",
      "....#..#....#...",
      "....#..#....#...",
      "....#.#.....#...",
      "...##.......#..."}},
    {"躑", 7421, // shnmk16 JIS 6D36
     {".......###......",
      ".####..#.#..###.",
      ".#..#.#...#.#.#.",
      ".#..#.#####.#.#.",
      ".#..##.#.#.##.#.",
      ".####.#####.##..",
      "...#..#.#.#.##..",
      "...#..##.##.#.#.",
      ".#.#..#####.#..#",
      ".#.####...#.#..#",
      ".#.#..#####.#..#",
      ".#.#....#...#..#",
      ".#.#.##########.",
      ".#.##...##..#...",
      ".###...#..#.#...",
      ".#....#.....#..."}},
    {"偸", 4762, // shnmk16 JIS 5079
     {".....#..###.....",
      ".....#....#.....",
      ".....#...#.#....",
      "....#...#...#...",
      "....#.##.....#..",
      "...###.######.##",
      "...#............",
      "..##..####.#..#.",
      ".#.#..#..#.#..#.",
      "...#..##.#.#..#.",
      "...#..#.###..#..",
      "...#..##.##..#..",
      "...#..#.###..#..",
      "...#..#..#.#..#.",
      "...#..#..#.#..#.",
      "...#..#.##.#..#."}},
    {"薩", 2706, // shnmk16 JIS 3B27
     {".....#....#.....",
      ".###############",
      ".....#....#.....",
      "...........#....",
      "..####.########.",
      "..#..#..#....#..",
      "..#..#...#..#...",
      "..#.#.##########",
      "..##..#.#..#....",
      "..#.#.#.#######.",
      "..#..##.#..#....",
      "..#..###.######.",
      "..###.#....#....",
      "..#..#.....#....",
      "..#..#.#########",
      "..#.#..........."}},
    {"犠", 2165, // shnmk16 JIS 353E
     {"....#...#....#..",
      "....#....#..#...",
      "..#.#..########.",
      "..#.#.....#.....",
      "..#####.######..",
      "..#.#.....#.....",
      "..#.#.##########",
      ".#..#.....#..#..",
      "....#..###..#.#.",
      "....##...#..#...",
      "...##.##########",
      ".##.#....#..#.#.",
      "....#....##..#..",
      "....#.####..##.#",
      "....#....###..##",
      "....#...##.....#"}},
};

// The bytes of a glyph of the font: a byte per row for 8 pixels, two for 16,
// the leftmost pixel in the most significant bit.
Bytes font_bytes(const char *name) {
    for (const FontGlyph &g : font_glyphs) {
        if (std::strcmp(g.name, name) != 0) {
            continue;
        }
        Bytes out;
        for (const char *row : g.rows) {
            size_t width = std::strlen(row);
            EXPECT_TRUE(width == 8 || width == 16) << name;
            for (size_t b = 0; b < width; b += 8) {
                unsigned byte = 0;
                for (size_t i = 0; i < 8; i++) {
                    byte = byte << 1 | (row[b + i] == '#');
                }
                out.push_back(static_cast<unsigned char>(byte));
            }
        }
        return out;
    }
    ADD_FAILURE() << "no font glyph " << name;
    return Bytes();
}

// The store decodes to the font's own rows; together the glyphs' texts hold
// every character of the base64 alphabet, each where all its six bits count
// (not just before the padding), so a wrong entry of the decoding table
// changes one of them.
TEST(Bmpb64, GlyphsAreTheFontsRows) {
    std::string seen;
    for (const FontGlyph &g : font_glyphs) {
        EXPECT_EQ(glyph(g.slot), font_bytes(g.name)) << g.name;
        std::string text = jtext::_bmpb64[g.slot];
        size_t full = text.find('=') - 1; // the last character is cut by the padding
        seen += text.substr(0, full);
    }
    EXPECT_EQ(slot_of(0x8CF5), font_glyphs[4].slot); // 光
    const char *alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (const char *c = alphabet; *c; c++) {
        EXPECT_NE(seen.find(*c), std::string::npos) << *c;
    }
}

TEST(Bmpb64, SlotTextsHaveTheirLengthAndPadding) {
    for (int s = 0; s < jtext::glyph_slots; s++) {
        const char *text = jtext::_bmpb64[s];
        size_t len = strnlen(text, jtext::glyph_slot_size);
        ASSERT_LT(len, size_t(jtext::glyph_slot_size)) << s;
        std::string t(text, len);
        if (s < 256) {
            ASSERT_EQ(len, 24u) << s;
            ASSERT_EQ(t.substr(22), "==") << s;
        } else {
            ASSERT_EQ(len, 44u) << s;
            ASSERT_EQ(t[43], '=') << s;
            ASSERT_NE(t[42], '=') << s;
        }
        for (size_t i = len; i < size_t(jtext::glyph_slot_size); i++) {
            ASSERT_EQ(text[i], 0) << s;
        }
    }
    EXPECT_STREQ(jtext::_bmpb64[32], "AAAAAAAAAAAAAAAAAAAAAA==");
    EXPECT_STREQ(jtext::_bmpb64[256], "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    EXPECT_EQ(glyph(0x7F), Bytes(16, 0));
    EXPECT_EQ(glyph(0x80), Bytes(16, 0));
    EXPECT_EQ(glyph(0xA0), Bytes(16, 0));
}

// The letter A: a narrow apex widening down to two legs and a crossbar.
TEST(Bmpb64, SlotOfLetterAHoldsAnA) {
    Bytes a = glyph(0x41);
    ASSERT_EQ(a.size(), 16u);
    EXPECT_EQ(a[0], 0);
    int crossbar = 0, apex = -1;
    for (int r = 0; r < 16; r++) {
        crossbar += __builtin_popcount(a[size_t(r)]) >= 5;
        if (apex < 0 && a[size_t(r)] != 0) {
            apex = r;
            EXPECT_LE(__builtin_popcount(a[size_t(r)]), 2);
        }
    }
    EXPECT_EQ(crossbar, 1);
    EXPECT_NE(glyph(0x41), glyph(0x42));
}

TEST(Bmpb64, EveryCodeTheTableYieldsHasAGlyph) {
    EXPECT_EQ(slot_of(0x8CF5), 2504); // 光
    EXPECT_EQ(slot_of(0x8CF5), 56 * 94 + 119 - 2879);
    int checked = 0;
    for (int i = 0; i < jtext::unitbl_size; i++) {
        unsigned v = jtext::_unitbl[i];
        if (v == 0 || v == 0x20 || v == 0x8140) {
            continue;
        }
        Bytes g = glyph(slot_of(v));
        EXPECT_NE(g, Bytes(g.size(), 0)) << std::hex << v;
        checked++;
    }
    EXPECT_EQ(checked, 7490);
    EXPECT_EQ(glyph(slot_of(0x8140)), Bytes(32, 0)); // the ideographic space is blank
}

// --- Shift_JIS to JIS and the renderer -----------------------------------------

TEST(Sjis2jis, StandardConversion) {
    const int cases[][4] = {
        {0x81, 0x40, 0x21, 0x21}, {0x8C, 0xF5, 0x38, 0x77}, {0x82, 0xCC, 0x24, 0x4E},
        {0x88, 0x9F, 0x30, 0x21}, {0x9F, 0x7E, 0x5D, 0x5F}, {0x9F, 0x80, 0x5D, 0x60},
        {0xE0, 0x40, 0x5F, 0x21}, {0xEA, 0xA4, 0x74, 0x26}, {0xEE, 0xFC, 0x7C, 0x7E},
    };
    for (const auto &c : cases) {
        int j1 = 0, j2 = 0;
        jtext::_sjis2jis(c[0], c[1], &j1, &j2);
        EXPECT_EQ(j1, c[2]) << std::hex << c[0] << " " << c[1];
        EXPECT_EQ(j2, c[3]) << std::hex << c[0] << " " << c[1];
    }
}

// Codes outside JIS rows 1 to 92 fall back to the blank full-width slot.
TEST(RenderJstring, FullWidthSlotChoice) {
    const int cases[][3] = {
        {0x81, 0x40, 256}, {0x81, 0x41, 257}, {0x8C, 0xF5, 2504}, {0xEE, 0xFC, 8903},
        {0xEF, 0x40, 256}, {0xFC, 0xFC, 256}, {0xFF, 0xFF, 256},  {0x81, 0x00, 256},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(jtext::fullwidth_slot(c[0], c[1]), c[2]) << std::hex << c[0] << " " << c[1];
    }
}

using testing_support::Glyph;

// Renders text alone: only raster positions and 16-pixel-high bitmaps, each
// advancing by its own width.
std::vector<Glyph> render(int x, int y, const char *text) {
    glrecord::reset();
    jtext::render_jstring(x, y, text);
    for (const glrecord::Call &c : glrecord::calls()) {
        if (c.name == "glBitmap") {
            int w = int(c.nums[0]);
            EXPECT_EQ(c.args, testing_support::format("%.0f 16 0 0", w) +
                                  testing_support::format(" %.0f 0", w));
            for (int r = 0; r < 16; r++) { // bytes 2 and 3 of every row stay zero
                EXPECT_EQ(c.bits[size_t(4 * r + 2)] | c.bits[size_t(4 * r + 3)], 0);
            }
        } else {
            EXPECT_EQ(c.name, "glRasterPos2i");
        }
    }
    return testing_support::glyphs(glrecord::calls());
}

TEST(RenderJstring, TitleGlyphPositionsWidthsAndRows) {
    std::vector<Glyph> d = render(144, 16, "光の反射/屈折");
    const int want_x[] = {144, 160, 176, 192, 208, 216, 232};
    const int want_w[] = {16, 16, 16, 16, 8, 16, 16};
    const char *glyphs[] = {"光", "の", "反", "射", "/", "屈", "折"};
    ASSERT_EQ(d.size(), 7u);
    for (int i = 0; i < 7; i++) {
        EXPECT_EQ(d[i].x, want_x[i]);
        EXPECT_EQ(d[i].y, 16);
        EXPECT_EQ(d[i].width, want_w[i]);
        EXPECT_EQ(d[i].rows, font_bytes(glyphs[i])) << i;
    }
}

TEST(RenderJstring, BlankAndFallbackGlyphs) {
    const Bytes blank(16, 0), blank_full(32, 0), a = font_bytes("A");
    struct Case {
        const char *name, *text;
        std::vector<int> widths;
        std::vector<Bytes> rows;
    } cases[] = {
        {"letter A", "A", {8}, {a}},
        {"space and tab", " \t", {8, 8}, {blank, blank}},
        {"ideographic space", "\xE3\x80\x80", {16}, {blank_full}},
        {"half-width katakana", "ｱﾟ", {8, 8}, {font_bytes("ｱ"), font_bytes("ﾟ")}},
        {"empty", "", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Glyph> d = render(10, 40, c.text);
        ASSERT_EQ(d.size(), c.widths.size());
        for (size_t i = 0; i < d.size(); i++) {
            EXPECT_EQ(d[i].width, c.widths[i]);
            EXPECT_EQ(d[i].rows, c.rows[i]);
        }
    }
}

// A half-width glyph after a full-width one uses only the left byte of
// each row; the right byte may keep the earlier glyph without effect.
TEST(RenderJstring, HalfWidthAfterFullWidth) {
    std::vector<Glyph> d = render(0, 100, "光A");
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[1].x, 16);
    EXPECT_EQ(d[1].rows, font_bytes("A"));
}

} // namespace
