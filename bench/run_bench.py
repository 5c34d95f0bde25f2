#!/usr/bin/env python3
"""run_bench.py: runs every benchmark, prints a table of ratios, each of two
things measured in the same run on the same machine, and writes it with a
description of the machine to docs/performance.md.

Run under a virtual X server that does not reset itself when its last
client leaves: xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \\
    python3 bench/run_bench.py BENCH_BUILD_DIR FIRSTFRAME_SO PROGRAM [OUT.md] [--page PAGE]
With --page, the browser page is measured too, in headless chromium, against
floor pages in the same run (bench/web_bench.mjs; tests/web needs its node
modules, `npm ci` there).
"""
import datetime
import json
import os
import platform
import statistics
import subprocess
import sys
import time

RUNS = 25  # start-ups of each program
FRAME_PAIRS = 4000  # frames of each, in turn
STARTUP_TRIES = 5  # starts of a program that cannot open the display
STARTUP_PAUSE = 1.0  # seconds between them


def gbench(cmd):
    """Medians of 9 interleaved repetitions of a Google Benchmark run, by
    benchmark name, in nanoseconds."""
    out = subprocess.run(cmd + ["--benchmark_format=json", "--benchmark_repetitions=9",
                                "--benchmark_enable_random_interleaving=true",
                                "--benchmark_report_aggregates_only=true"],
                         check=True, capture_output=True, text=True)
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
    medians = {}
    for b in json.loads(out.stdout)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            medians[b["run_name"]] = b["real_time"] * scale[b["time_unit"]]
    return medians


def instructions(binary, frames):
    """Instructions callgrind counts for a run of frame_instructions."""
    log = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                          binary, str(frames)], check=True, capture_output=True, text=True).stderr
    return int(next(l for l in log.splitlines() if "Collected" in l).split()[-1])


def startup(program, preload):
    """Seconds from exec to the end of the first frame, and peak resident KiB.

    NOTE: a start that cannot open the display is tried again, after a
    pause, up to STARTUP_TRIES times. Xvfb resets itself when its last client
    leaves (unless run with -noreset, as the Makefile runs it), and closes
    every connection while it does, the one of a program started in that
    while among them: freeglut then says "failed to open display" and the
    program ends with status 1. On a loaded machine the reset (it runs
    xkbcomp again) takes long enough for the next start-up to fall into it.
    """
    env = dict(os.environ, LD_PRELOAD=preload)
    for attempt in range(STARTUP_TRIES):
        t0 = time.perf_counter()
        proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE)
        # NOTE: stderr is read only after the process has ended; the
        # programs write a line or two to it at most.
        _, status, usage = os.wait4(proc.pid, 0)
        elapsed = time.perf_counter() - t0
        err = proc.stderr.read().decode(errors="replace")
        proc.stderr.close()
        code = os.waitstatus_to_exitcode(status)
        if code == 0:
            return elapsed, usage.ru_maxrss
        if "failed to open display" not in err or attempt == STARTUP_TRIES - 1:
            sys.exit("%s ended with status %d: %s" % (program, code, err.strip()))
        sys.stderr.write("run_bench.py: %s could not open the display; trying again\n" % program)
        time.sleep(STARTUP_PAUSE)


def machine(renderer):
    cpu = "unknown"
    for line in open("/proc/cpuinfo"):
        if line.startswith("model name"):
            cpu = line.split(":", 1)[1].strip()
            break
    debian = open("/etc/debian_version").read().strip() if os.path.exists(
        "/etc/debian_version") else "?"
    return ("%s, %d logical cores; Linux %s, Debian %s; %s under Xvfb"
            % (cpu, os.cpu_count(), platform.release(), debian, renderer))


def web_figures(page):
    """The browser page's figures against its floor pages (web_bench.mjs)."""
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "web_bench.mjs")
    out = subprocess.run(["node", script, page], check=True, capture_output=True,
                         text=True).stdout
    return json.loads(out.splitlines()[-1])


# The frames a held key should get at 6 times slower: one for every repeat
# (30 a second), less one in a hold of 3 s for the timing of the keys.
HOLD_6X_FPS = 29.5
# At 20 times slower: this share of floor (2)'s frames, and at most this
# many steps behind the keys when the key goes up.
HOLD_20X_SHARE = 0.8
HOLD_20X_BEHIND = 2
# The first frame: at most this many times floor (3)'s.
FIRST_FRAME_TIMES = 1.5
# The page's size, KiB.
PAGE_KIB = 600


def page_table(web):
    """The page's rows: each figure, the floor's in the same run, the wanted
    bound and whether it is met."""
    rows = []

    # One row: the figure, the floor's, the bound and whether it is met
    # (None: reported, with no bound).
    def steps(n, word="step"):
        return "%.0f %s%s" % (n, word, "" if n == 1 else "s")

    def row(name, ours, floor, wanted, met):
        rows.append("| %s | %s | %s | %s | %s |"
                    % (name, ours, floor, wanted, "" if met is None else "yes" if met else "no"))

    presses = web["hold_6"]["page"]["presses"]
    for rate, views, hold in (("6", "", web["hold_6"]), ("20", "", web["hold_20"]),
                              ("20", ", labels and sound on", web["hold_20_views"])):
        p, f2 = hold["page"], hold["floor2"]
        f1 = hold.get("floor1")
        floors = "floor (1) %.1f, floor (2) %.1f" % (f1["framesPerSecond"], f2["framesPerSecond"]) \
            if f1 else "floor (2) %.1f" % f2["framesPerSecond"]
        title = "Held key, the CPU %s times slower%s" % (rate, views)
        if rate == "6":
            row(title + ": frames shown per second", "%.1f" % p["framesPerSecond"], floors,
                ">= %g (a frame for every repeat)" % HOLD_6X_FPS,
                p["framesPerSecond"] >= HOLD_6X_FPS)
        else:
            share = p["framesPerSecond"] / f2["framesPerSecond"]
            row(title + ": frames shown per second", "%.1f (%.2f of floor (2))"
                % (p["framesPerSecond"], share), floors,
                ">= %g of floor (2)" % HOLD_20X_SHARE, share >= HOLD_20X_SHARE)
        row(title + ": keys lost, of %d (most in a round)" % presses, "%d" % p["keysLost"],
            "floor (2) %d" % f2["keysLost"], "0", p["keysLost"] == 0)
        behind = "%s; %s after it, %.0f ms" % (
            steps(p["behindAtKeyUp"]), steps(p["framesAfterKeyUp"], "frame"), p["runOnMs"])
        behind_floor = "floor (2) %s; %s, %.0f ms" % (
            steps(f2["behindAtKeyUp"]), steps(f2["framesAfterKeyUp"], "frame"), f2["runOnMs"])
        if rate == "6":
            row(title + ": the picture behind at key-up; what still comes after it", behind,
                behind_floor, "", None)
        else:
            row(title + ": the picture behind at key-up; what still comes after it", behind,
                behind_floor, "<= %d steps" % HOLD_20X_BEHIND,
                p["behindAtKeyUp"] <= HOLD_20X_BEHIND)
        row(title + ": from a key to its frame (median)", "%.0f ms" % p["latencyMs"],
            "floor (2) %.0f ms" % f2["latencyMs"], "", None)
    module = "its module of %d bytes, as many as the page carries its program in" \
        % web["program_bytes"]
    if web["program_unpacked_bytes"] != web["program_bytes"]:
        module += " (gzipped; %d unpacked)" % web["program_unpacked_bytes"]
    for load, name in (("fresh", "a fresh browser"), ("warm", "the second load")):
        ours, floor = web["first_page_%s_ms" % load], web["first_floor_%s_ms" % load]
        row("First frame, navigation start to the first frame on the canvas, %s, "
            "the CPU 6 times slower" % name, "%.0f ms (%.2f times)" % (ours, ours / floor),
            "floor (3) %.0f ms%s" % (floor, ", " + module if load == "fresh" else ""),
            "<= %g times" % FIRST_FRAME_TIMES, ours <= FIRST_FRAME_TIMES * floor)
    rest = web["rest"]
    views = "labels, projector, predict, sound" + (", curves" if rest["curves"] else "")
    row("At rest, every view on (%s), the CPU 6 times slower: animation-frame callbacks, "
        "frames drawn, timers fired in %g s" % (views, rest["seconds"]),
        "%d, %d, %d" % (rest["callbacks"], rest["frames"], rest["timers"]), "", "0, 0, 0",
        rest["callbacks"] == 0 and rest["frames"] == 0 and rest["timers"] == 0)
    kib = web["bytes"] / 1024
    row("Size of the one file (gzipped: %.1f KiB)" % (web["gzip_bytes"] / 1024), "%.1f KiB" % kib,
        "", "<= %d KiB" % PAGE_KIB, kib <= PAGE_KIB)
    return (["| Figure | Page | Floors, the same run | Wanted | Met |", "|---|---|---|---|---|"]
            + rows)


def main():
    args = sys.argv[1:]
    page = None
    if "--page" in args:
        i = args.index("--page")
        page = os.path.abspath(args[i + 1])
        del args[i:i + 2]
    build, preload, program = args[0], os.path.abspath(args[1]), args[2]
    out_md = args[3] if len(args) > 3 else None
    bench = os.path.join(build, "bench")
    rows = []

    text = gbench([os.path.join(bench, "bench_text"), "--benchmark_min_time=0.2"])
    rows.append(("Conversion, the panel's nine lines", "utf82sjis %.0f ns" % text["BM_Utf82sjisPanel"],
                 "iconv %.0f ns" % text["BM_IconvPanel"],
                 text["BM_IconvPanel"] / text["BM_Utf82sjisPanel"], "throughput", ">= 3", ">="))
    rows.append(("Conversion, 1,023 bytes of Japanese", "utf82sjis %.0f ns" % text["BM_Utf82sjisLong"],
                 "iconv %.0f ns" % text["BM_IconvLong"],
                 text["BM_IconvLong"] / text["BM_Utf82sjisLong"], "throughput", ">= 3", ">="))
    rows.append(("Glyph decoding, per slot", "_b64decode %.1f ns" % text["BM_B64decodeGlyph"],
                 "EVP_DecodeBlock %.1f ns" % text["BM_OpensslDecodeGlyph"],
                 text["BM_OpensslDecodeGlyph"] / text["BM_B64decodeGlyph"], "throughput", ">= 1",
                 ">="))

    run = subprocess.run([os.path.join(bench, "bench_frame"), "--alternate", str(FRAME_PAIRS)],
                         check=True, capture_output=True, text=True)
    renderer = next((l.split(":", 1)[1].strip() for l in run.stderr.splitlines()
                     if l.startswith("GL_RENDERER")), "unknown renderer")
    words = run.stdout.split()
    prog_us, floor_us = float(words[1]), float(words[3])
    rows.append(("Frame, display against the prepared floor", "%.0f us" % prog_us,
                 "%.0f us" % floor_us, prog_us / floor_us, "time", "<= 1.05", "<="))
    web = web_figures(page) if page else None
    if web:
        rows.append(("Frame in the browser page, display to canvas, against the native frame",
                     "%.0f us" % web["frame_us"], "native %.0f us" % prog_us,
                     web["frame_us"] / prog_us, "time", "<= 1.0", "<="))

    binary = os.path.join(bench, "frame_instructions")
    per_frame = (instructions(binary, 101) - instructions(binary, 1)) / 100
    t0 = time.perf_counter()
    subprocess.run([binary, "10000"], check=True, stdout=subprocess.DEVNULL)
    own_us = (time.perf_counter() - t0) / 10000 * 1e6

    floor = os.path.join(bench, "floor_program")
    times = {program: [], floor: []}
    rss = {program: [], floor: []}
    for _ in range(RUNS):
        for p in (program, floor):
            t, kib = startup(p, preload)
            times[p].append(t)
            rss[p].append(kib)
    t_prog, t_floor = statistics.median(times[program]), statistics.median(times[floor])
    m_prog, m_floor = statistics.median(rss[program]), statistics.median(rss[floor])
    rows.append(("Start-up, exec to first finished frame", "%.1f ms" % (t_prog * 1e3),
                 "%.1f ms" % (t_floor * 1e3), t_prog / t_floor, "time", "<= 1.05", "<="))

    lines = ["| Figure | Program | Floor or peer | Ratio | Of | Target | Met |",
             "|---|---|---|---|---|---|---|"]
    for name, ours, theirs, ratio, of, target, cmp in rows:
        limit = float(target.split()[1])
        met = ratio >= limit if cmp == ">=" else ratio <= limit
        lines.append("| %s | %s | %s | %.2f | %s | %s | %s |"
                     % (name, ours, theirs, ratio, of, target, "yes" if met else "no"))
    extra = m_prog - m_floor
    lines.append("| Peak resident memory at the first frame | %.1f MiB | %.1f MiB | +%.2f MiB "
                 "| difference | <= +1 MiB | %s |"
                 % (m_prog / 1024, m_floor / 1024, extra / 1024, "yes" if extra <= 1024 else "no"))
    lines.append("")
    lines.append("The program's own work per frame, outside GL: %.0f instructions (callgrind), "
                 "about %.0f us when drawn into a do-nothing GL, or %.1f %% of the floor's frame."
                 % (per_frame, own_us, own_us / floor_us * 100))
    if web:
        lines += ["", "The browser page (`make web`), in headless chromium, against floor pages "
                  "measured in the same run (see below):", ""] + page_table(web)
    table = "\n".join(lines)
    print(table)

    if out_md:
        # NOTE: the sections after the figures (## headings: the sweep and
        # what the page's frame costs) are measured apart and kept as they are.
        kept = ""
        if os.path.exists(out_md):
            old = open(out_md, encoding="utf-8").read()
            start = old.find("\n## ")
            if start >= 0:
                kept = old[start:]
        with open(out_md, "w") as f:
            f.write("# Performance\n\n")
            f.write("Measured by `make bench` on %s, %s.\n\n"
                    % (datetime.date.today().isoformat(), machine(renderer)))
            f.write("Every ratio compares two things measured in the same run on the same "
                    "machine. Times are medians: of 9 interleaved Google Benchmark repetitions "
                    "for text, of %d frames of each drawn in turn, or of %d alternating "
                    "start-ups; throughput ratios are the peer's time over "
                    "the program's, so above 1 means the program is faster.\n\n" % (FRAME_PAIRS, RUNS))
            f.write(table + "\n\n")
            f.write(("""What is compared:

- **Frame**: `scene::display` as GLUT calls it, against a floor that issues the
  same GL calls of the same frame with the 128 glyph bitmaps prepared in advance
  (`bench/frame_dump.cpp` writes them out at build time), both into the same
  800 x 600 window and followed by `glFinish`, one frame of each in turn
  (`bench_frame --alternate`). `bench_frame` alone runs the same two frames as
  ordinary Google Benchmark benchmarks.
- **Conversion**: `utf82sjis` against glibc's `iconv` from UTF-8 to CP932, on the
  nine panel lines of the start state and on 1,023 bytes of Japanese text; before
  timing, the benchmark checks that both give the same bytes.
- **Glyph decoding**: `_b64decode` against OpenSSL's `EVP_DecodeBlock`, one glyph
  slot at a time over all 8,904 slots; both give the same bytes.
- **Start-up and memory**: the program against `floor_program`, which opens the
  same window, prints the same help and draws the same first frame from the
  prepared calls. Both run with `bench/firstframe.cpp` preloaded, which ends the
  process right after the first `glFlush` (and `glFinish`); the time runs from
  `exec` to the process's end, the memory is its peak resident set.
- **Instructions**: `frame_instructions` draws the frame into a do-nothing GL
  stand-in; callgrind's count for 101 frames less that for one, over 100.
- **Frame in the browser page** (`bench/web_bench.mjs`): the animation-frame
  callback that runs the program's display in WebAssembly (the software
  raster, then the frame's changes put on the canvas with `putImageData`),
  timed inside the page for 300 redraws asked for by `+` and `-` in turn
  (median; the page's clock counts in steps of 0.1 ms), against the native
  program's frame above.
- **Browser page** (`bench/web_bench.mjs`, `bench/page_figures.mjs`), in
  headless chromium, with chromium slowing the page's CPU
  (`Emulation.setCPUThrottlingRate`) 6 times, as on a school Chromebook, and
  20 times, as on an old one. Every figure is measured against floor pages
  in the same run (`bench/bare_page.html`): (1) a page that puts one
  prepared 800 x 600 frame on a canvas per key; (2) the same that also
  writes a number field, a slider and two lines of text per key, as the
  page shows a key's values beside its picture; (3) the same as (2) that
  also fetches, compiles and instantiates a WebAssembly module (a memory
  and a data segment) of as many bytes as the page carries its program in
  (the longest run of base64 in the page, decoded), put in the page as the
  page puts its own (base64 in a `data:` address), before its first frame.
  - *Held key*: → held for 3 s, sent by the browser's input
    (`Input.dispatchKeyEvent`, the repeats with `autoRepeat`) at the key
    repeat rate of 30 a second, each at its time without waiting for the
    page; 5 rounds in the page and the floors in turn, medians (of the keys
    lost, the most); and at 20 times slower with the labels and the sound
    on (the address's `&labels=1&sound=1`, or a click on a switch it left
    off), against floor (2) in turn. (Where → has no room left for its 90
    steps below 89.9 degrees, ← is held.) Frames shown are the canvas's
    `data-frames` changes from the key down to the key up; at 6 times
    slower, 29.5 a second is a frame for every repeat, less one for the
    timing of the keys. A key is lost when the program's angle
    of incidence (the readout's, or the address's) has not moved by 0.1
    degrees for it. At the key-up (the time the browser's input made the
    event), the picture is behind by the presses not yet on the canvas;
    the frames that still come after it and the time to the last are what
    a person sees running on. From a key to its frame runs from the time
    the key was made to the end of the first frame after it was handled.
  - *First frame*: the start of the navigation to the first frame on the
    canvas (its `data-frames` turning 1), in a fresh browser (a profile of
    its own) and at a second load in it; 5 fresh browsers for the page and
    for floor (3) in turn, medians.
  - *At rest*: the page opened at `#labels=1&view=projector&predict=1&sound=1`,
    the curves opened where their button is enabled, then left to settle (its
    frames stopped, and 3 s more); in the next 2 s, the animation-frame
    callbacks and the timer callbacks (`setTimeout`, `setInterval`) that run,
    counted by wrappers put in before the page's own script, and the frames
    put on the canvas.
  - *Size*: the one file's bytes, and gzipped at the best compression.

The machines here are shared, and Mesa's software renderer draws with several
threads: timed as whole Google Benchmark repetitions, the frame ratio moved
between 1.01 and 1.11 from run to run on this machine; drawn in turn, frame by
frame, it stayed within 1.02 to 1.03. The program's own work, timed alone,
is a smaller share of the frame than that difference; the rest presumably
comes from its code and tables sharing the caches with Mesa's drawing.
Run `make bench` again on the machine that matters before drawing conclusions
from small differences.
"""))
            f.write(kept)


if __name__ == "__main__":
    main()
