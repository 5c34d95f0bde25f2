# The two commands: `make run` builds and starts the program, `make test`
# builds and runs every test. Each first installs the Debian packages it needs
# (as root), or prints the command that does.

BUILD      := build
BENCH_BUILD := build-bench
ASAN_BUILD := build-asan
FUZZ_BUILD := build-fuzz
WEB_BUILD  := build-web
FUZZ_SECONDS ?= 300
JOBS       := $(shell nproc 2>/dev/null || echo 2)

RUN_PACKAGES  := g++ cmake make pkg-config freeglut3-dev libgl-dev libglu1-mesa-dev
TABLE_PACKAGES := python3 xfonts-shinonome unifont pcf2bdf
TEST_PACKAGES := $(RUN_PACKAGES) $(TABLE_PACKAGES) libgtest-dev xvfb xauth xdotool x11-apps \
                 libgl1-mesa-dri clang libclang-rt-dev valgrind \
                 libc6-dbg desktop-file-utils dpkg-dev binutils file lintian devscripts \
                 chromium firefox-esr webkit2gtk-driver dbus-daemon nodejs ca-certificates locales
PACKAGE_PACKAGES := dpkg-dev file
FRESH_PACKAGES := mmdebstrap git debian-archive-keyring
WEB_PACKAGES := cmake make python3 emscripten esbuild

.PHONY: all build run test bench package fuzz fuzz-build tables screenshot run-packages test-packages table-packages clean

all: build

run-packages:
	@tools/need-packages.sh $(RUN_PACKAGES)

# NOTE: npm comes with some builds of nodejs, which then conflict with
# Debian's npm package; that is asked for only when no npm is there.
test-packages:
	@tools/need-packages.sh $(TEST_PACKAGES)
	@command -v npm >/dev/null || tools/need-packages.sh npm

table-packages:
	@tools/need-packages.sh $(TABLE_PACKAGES)

# Release build of the program (and, when GoogleTest is there, the tests).
build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

run: run-packages build
	./$(BUILD)/refraction

# Every test: the Release build with the window tests under Xvfb and the
# browser page's tests, the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short run of each fuzzer.
test: test-packages
	$(MAKE) web
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DREFRACTION_REQUIRE_TESTS=ON \
	      -DREFRACTION_WEB_PAGE=$(CURDIR)/$(WEB_BUILD)/refraction.html
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DREFRACTION_SANITIZE=ON \
	      -DREFRACTION_SYSTEM_TESTS=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) fuzz-build FUZZ_SECONDS=20
	ctest --test-dir $(FUZZ_BUILD) --output-on-failure -j 3

# The fuzzers, built with clang; `make fuzz` runs each for FUZZ_SECONDS.
fuzz-build:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DREFRACTION_FUZZ=ON \
	      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: test-packages
	$(MAKE) fuzz-build
	ctest --test-dir $(FUZZ_BUILD) --output-on-failure -j 3

# Benchmarks against floors and peers, recorded in docs/performance.md.
# NOTE: Xvfb runs with -noreset: by default it resets itself whenever its
# last client leaves, and drops the connection of a program started while it
# does, which the start-up figures' programs (one after another) would meet.
bench: test-packages build web web-modules
	@tools/need-packages.sh libbenchmark-dev libssl-dev
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DREFRACTION_BENCH=ON \
	      -DBUILD_TESTING=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" python3 bench/run_bench.py $(BENCH_BUILD) \
	    $(BENCH_BUILD)/firstframe.so $(BENCH_BUILD)/refraction docs/performance.md \
	    --page $(WEB_BUILD)/refraction.html

# Every angle of incidence in both directions at n 1.01, 1.33, 2.50 and 5.00,
# the page against the native program, state by state: the share of
# identical states and the worst, recorded in docs/performance.md. Takes a
# quarter of an hour; not part of `make test`.
.PHONY: sweep
sweep: test-packages build web web-modules
	xvfb-run -a -s "-screen 0 1280x1024x24" python3 tests/web/tools/sweep.py $(BUILD)/refraction \
	    $(WEB_BUILD)/refraction.html $(BUILD)/sweep

# A Debian package of the program, in $(BUILD)/.
package: run-packages build
	@tools/need-packages.sh $(PACKAGE_PACKAGES)
	cd $(BUILD) && cpack

# The committed tree tried on fresh minimal systems of each release in
# RELEASES (Debian 12 bookworm and Debian 13 trixie), as a new user would (as
# root; takes minutes, and is not part of `make test`).
RELEASES ?= bookworm trixie
.PHONY: check-fresh
check-fresh:
	@tools/need-packages.sh $(FRESH_PACKAGES)
	tools/check-fresh.sh $(RELEASES)

# The browser page with a real screen reader: Orca with Firefox ESR on a
# virtual X server, driven by the keyboard, what Orca says read from its log
# (tests/screen-reader/); here, then in a fresh root of each release in
# SCREEN_READER_RELEASES (Debian 13 trixie; "none" for none). Takes minutes,
# needs root for the roots, and is not part of `make test`.
SCREEN_READER_PACKAGES := orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng \
                          at-spi2-core dbus dbus-x11 libglib2.0-bin firefox-esr xvfb xauth xdotool python3 util-linux
SCREEN_READER_RELEASES ?= trixie
.PHONY: check-screen-reader
check-screen-reader: web
	@tools/need-packages.sh $(SCREEN_READER_PACKAGES) $(FRESH_PACKAGES)
	SCREEN_READER_PACKAGES="$(SCREEN_READER_PACKAGES)" tools/check-screen-reader.sh \
	    $(WEB_BUILD)/refraction.html $(SCREEN_READER_RELEASES)

# The browser page, $(WEB_BUILD)/refraction.html: the program compiled to
# WebAssembly by emscripten, with the web library in place of GL and GLUT, as
# one file that needs no network.
.PHONY: web web-packages
web-packages:
	@tools/need-packages.sh $(WEB_PACKAGES)

web: web-packages
	emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(WEB_BUILD) -j $(JOBS)

# The node modules of the browser tests, as the lock file pins them:
# puppeteer-core and selenium-webdriver, which bring no browser (the tests
# run Debian's chromium, firefox-esr and WebKitGTK), and axe-core.
.PHONY: web-modules web-screenshot
web-modules: test-packages
	cd tests/web && npm ci --no-audit --no-fund

# The README's pictures of the browser page, as headless chromium shows it:
# at the start, with the reflectance curves open, with the labels, and in
# the projector view on a 1280 x 720 projector.
web-screenshot: web web-modules
	node tests/web/tools/screenshot.mjs $(WEB_BUILD)/refraction.html docs/web.png docs/web-curves.png
	node tests/web/tools/screenshot-state.mjs $(WEB_BUILD)/refraction.html docs/web-labels.png 960 800 \
	    '#n=1.50&angle=40.0&mode=1&labels=1'
	node tests/web/tools/screenshot-state.mjs $(WEB_BUILD)/refraction.html docs/web-projector.png 1280 720 \
	    '#lang=en&n=1.33&angle=45.0&mode=1&labels=1&view=projector'

# Regenerates the built-in tables from their sources, byte for byte.
tables: table-packages
	python3 jtext/data/gen_unitbl.py > jtext/data/unitbl.cpp
	python3 jtext/data/gen_bmpb64.py > jtext/data/bmpb64.cpp

# The README's picture and the menu icon: the start-state frame as the window
# tests read it back.
screenshot: test-packages build
	xvfb-run -a -s "-screen 0 1280x1024x24" python3 tools/screenshot.py \
	    $(BUILD)/refraction docs/screenshot.png packaging/refraction.png

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(WEB_BUILD)
