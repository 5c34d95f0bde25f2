// bench_text.cpp: text conversion and glyph decoding against library code.
//   utf82sjis against glibc iconv (UTF-8 to CP932), on the panel's nine lines
//   and on 1,023 bytes of Japanese text; _b64decode against OpenSSL's
//   EVP_DecodeBlock, one glyph slot at a time over the whole glyph store.
//
// Depends on: jtext, glibc iconv, OpenSSL (libcrypto), Google Benchmark.
#include "jtext/jtext.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <openssl/evp.h>
#include <string>
#include <vector>

// The panel's lines as the start-state frame formats them.
static const char *const panel_lines[9] = {
    "光の反射/屈折",
    "[1]:空中→物質中 [2]:物質中→空中",
    "[+/-]   屈折率(1.0-5.0):  1.33",
    "[←/→] 入射角( 0ﾟ-90ﾟ): 45.0°",
    "入射角:  45.0°",
    "屈折角:  32.1°",
    "反射率:",
    " ⊥偏光   5.2%",
    " ∥偏光   0.3%",
};

// 1,023 bytes or just under of Japanese text, cut at a character boundary.
static std::string long_text() {
    const std::string sentence = "光は空気から水に入ると屈折し、一部は境界で反射する。";
    std::string text;
    while (text.size() + sentence.size() <= 1023) {
        text += sentence;
    }
    for (size_t i = 0; text.size() + 3 <= 1023; i += 3) {
        text += sentence.substr(i % sentence.size(), 3);
    }
    return text;
}

static iconv_t to_cp932() {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::perror("iconv_open CP932");
        std::exit(1);
    }
    return cd;
}

// iconv's conversion of one text; returns the bytes written.
static size_t iconv_convert(iconv_t cd, const char *text, size_t len, char *out, size_t room) {
    char *in = const_cast<char *>(text);
    char *o = out;
    size_t inleft = len, outleft = room;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &inleft, &o, &outleft) == static_cast<size_t>(-1)) {
        std::perror("iconv");
        std::exit(1);
    }
    return room - outleft;
}

static void BM_Utf82sjisPanel(benchmark::State &state) {
    char out[1024];
    size_t bytes = 0;
    for (auto _ : state) {
        for (const char *line : panel_lines) {
            benchmark::DoNotOptimize(jtext::utf82sjis(line, out));
            bytes += std::strlen(line);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_Utf82sjisPanel);

static void BM_IconvPanel(benchmark::State &state) {
    iconv_t cd = to_cp932();
    char out[1024];
    size_t bytes = 0;
    for (auto _ : state) {
        for (const char *line : panel_lines) {
            size_t len = std::strlen(line);
            benchmark::DoNotOptimize(iconv_convert(cd, line, len, out, sizeof out));
            bytes += len;
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(bytes));
    iconv_close(cd);
}
BENCHMARK(BM_IconvPanel);

static void BM_Utf82sjisLong(benchmark::State &state) {
    std::string text = long_text();
    char out[1024];
    for (auto _ : state) {
        benchmark::DoNotOptimize(jtext::utf82sjis(text.c_str(), out));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_Utf82sjisLong);

static void BM_IconvLong(benchmark::State &state) {
    std::string text = long_text();
    iconv_t cd = to_cp932();
    char out[1024];
    for (auto _ : state) {
        benchmark::DoNotOptimize(iconv_convert(cd, text.c_str(), text.size(), out, sizeof out));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
    iconv_close(cd);
}
BENCHMARK(BM_IconvLong);

// The glyph store's slot texts with their lengths, as the renderer passes them.
struct Slot {
    const char *text;
    int len;
};
static std::vector<Slot> slots() {
    std::vector<Slot> out;
    for (int s = 0; s < jtext::glyph_slots; s++) {
        out.push_back({jtext::_bmpb64[s], int(strnlen(jtext::_bmpb64[s], 47))});
    }
    return out;
}

static void BM_B64decodeGlyph(benchmark::State &state) {
    std::vector<Slot> all = slots();
    unsigned char out[1024];
    size_t i = 0;
    for (auto _ : state) {
        int n = 0;
        const Slot &s = all[i];
        i = i + 1 == all.size() ? 0 : i + 1;
        benchmark::DoNotOptimize(jtext::_b64decode(s.text, s.len, out, &n));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_B64decodeGlyph);

static void BM_OpensslDecodeGlyph(benchmark::State &state) {
    std::vector<Slot> all = slots();
    unsigned char out[1024];
    size_t i = 0;
    for (auto _ : state) {
        const Slot &s = all[i];
        i = i + 1 == all.size() ? 0 : i + 1;
        benchmark::DoNotOptimize(
            EVP_DecodeBlock(out, reinterpret_cast<const unsigned char *>(s.text), s.len));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_OpensslDecodeGlyph);

// Before timing: both converters give the same bytes for the panel's lines
// and the long text, and both decoders the same glyph bytes.
static void check_agreement() {
    iconv_t cd = to_cp932();
    std::vector<std::string> texts(panel_lines, panel_lines + 9);
    texts.push_back(long_text());
    for (const std::string &t : texts) {
        char ours[1024], theirs[1024];
        int n = jtext::utf82sjis(t.c_str(), ours);
        size_t m = iconv_convert(cd, t.c_str(), t.size(), theirs, sizeof theirs);
        if (size_t(n) != m || std::memcmp(ours, theirs, m) != 0) {
            std::fprintf(stderr, "utf82sjis and iconv disagree on: %s\n", t.c_str());
            std::exit(1);
        }
    }
    iconv_close(cd);
    for (const Slot &s : slots()) {
        unsigned char ours[64], theirs[64];
        int n = 0;
        jtext::_b64decode(s.text, s.len, ours, &n);
        EVP_DecodeBlock(theirs, reinterpret_cast<const unsigned char *>(s.text), s.len);
        if (std::memcmp(ours, theirs, size_t(n)) != 0) {
            std::fprintf(stderr, "the decoders disagree on: %s\n", s.text);
            std::exit(1);
        }
    }
}

int main(int argc, char **argv) {
    check_agreement();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
