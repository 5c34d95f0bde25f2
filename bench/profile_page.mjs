// profile_page.mjs: where the page's main thread spends its time, from
// chromium's own trace (its timeline events and the JavaScript sampling
// profiler), for two moments a person notices:
//
// - hold: → held for 3 s at 30 repeats a second, sent by the browser's
//   input (page_figures.mjs, holdKey), the CPU 20 times slower (or --rate);
//   the main thread's time per key and per frame: the browser's work by its
//   timeline events (key events, animation frames, style, layout, paint,
//   timers), and the script's by the page's file and function it ran in
//   (page/*.js, found by their banner lines in the page; the program's
//   WebAssembly and its script; the catalogues).
// - first: the first load in a fresh browser, the CPU 6 times slower (or
//   --rate), up to the first frame on the canvas: the same, over that span,
//   and the main thread's idle time (waiting for the program's module).
//
// Prints a report; with --json FILE also writes the trace there.
//
// Usage: node bench/profile_page.mjs PAGE hold|first [--rate N] [--views]
//        [--floor] [--json FILE]
// (--views: the labels and the sound on, as the address #labels=1&sound=1
// turns them on; --floor: PAGE is a floor page, bench/bare_page.html, which
// is then measured showing a key's values, as floor (2) of web_bench.mjs.)
//
// Depends on: tests/web/harness/browser.mjs (chromium through puppeteer-core),
// page_figures.mjs.
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, newTab, settle, waitFrames } from '../tests/web/harness/browser.mjs';
import { holdKey, recorder } from './page_figures.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? args.splice(at, 2)[1] : fallback;
};
const views = args.includes('--views');
const floor = args.includes('--floor');
const jsonOut = option('--json', null);
const [file, mode] = args.filter((a) => !a.startsWith('--'));
const rate = Number(option('--rate', mode === 'first' ? 6 : 20));
// NOTE: the held key starts low enough for its 90 steps; the first frame
// is the page's own start, with no address to follow.
const fragment = floor ? '' : (mode === 'hold' ? '#angle=20.0' : '') +
  (views ? (mode === 'hold' ? '&' : '#') + 'labels=1&sound=1' : '');

// NOTE: few categories, as each adds its own work to the thread measured.
const CATEGORIES = [
  'toplevel', 'devtools.timeline', 'disabled-by-default-devtools.timeline',
  'disabled-by-default-devtools.timeline.frame', 'v8.execute', 'v8.wasm', 'loading',
  'disabled-by-default-v8.cpu_profiler',
];

// The page's own files by the lines they take in the page: [first line
// (1-based), name], in order; the program's script and the catalogues too.
function fileLines(page) {
  const lines = fs.readFileSync(page, 'utf8').split('\n');
  const starts = [];
  lines.forEach((line, i) => {
    const banner = /^\/\/ ([a-z_]+\.js): /.exec(line);
    if (banner) starts.push([i + 1, 'page/' + banner[1]]);
    else if (line.startsWith('var catalogues = {};')) starts.push([i + 1, 'catalogues']);
    else if (line.length > 100000) starts.push([i + 1, 'program script']);
    else if (starts.length && line === '</script>') starts.push([i + 1, 'html']);
  });
  return starts;
}

// The file of a line of the page (1-based).
function fileOf(starts, line) {
  let name = 'html';
  for (const [first, which] of starts) {
    if (first <= line) name = which;
  }
  return name;
}

// The main thread of the renderer that ran the page (whose events name
// its address; of those, the busiest): its pid and tid.
function mainThread(events, page) {
  const url = pathToFileURL(path.resolve(page)).href;
  const names = events.filter((e) => e.ph === 'M' && e.name === 'thread_name' &&
    e.args.name === 'CrRendererMain');
  let best = null;
  let most = -1;
  for (const t of names) {
    const own = events.filter((e) => e.pid === t.pid && e.tid === t.tid);
    if (!own.some((e) => e.args && JSON.stringify(e.args).includes(url))) continue;
    if (own.length > most) {
      most = own.length;
      best = t;
    }
  }
  if (best === null) throw new Error('no renderer of the page in the trace');
  return { pid: best.pid, tid: best.tid };
}

// The complete events of a thread within [from, to] (microseconds), with
// their self time (their time less that of the events inside them).
function selfTimes(events, thread, from, to) {
  const spans = [];
  const open = [];
  for (const e of events) {
    if (e.pid !== thread.pid || e.tid !== thread.tid) continue;
    if (e.ph === 'X' && e.dur !== undefined) spans.push({ e, ts: e.ts, end: e.ts + e.dur });
    else if (e.ph === 'B') open.push(e);
    else if (e.ph === 'E') {
      const b = open.pop();
      if (b) spans.push({ e: b, ts: b.ts, end: e.ts });
    }
  }
  const inside = spans.filter((s) => s.ts >= from && s.end <= to);
  inside.sort((a, b) => a.ts - b.ts || b.end - a.end);
  const stack = [];
  for (const s of inside) {
    while (stack.length && stack[stack.length - 1].end <= s.ts) stack.pop();
    s.self = s.end - s.ts;
    s.depth = stack.length;
    s.ancestors = stack.map((a) => a.name);
    s.name = eventName(s.e);
    if (stack.length) stack[stack.length - 1].self -= s.end - s.ts;
    stack.push(s);
  }
  return inside;
}

// An event's name, with a key event's type.
function eventName(e) {
  const data = e.args && e.args.data;
  if (e.name === 'EventDispatch' && data) return e.name + ' ' + data.type;
  if (e.name === 'TimerFire' && data) return e.name + ' ' + (data.timerId || '');
  return e.name;
}

// The sampled stacks of the thread's JavaScript within [from, to]: each
// sample's frames (innermost first) and its time, microseconds.
function samples(events, thread, from, to) {
  const nodes = new Map();
  const out = [];
  const profiles = new Map();
  for (const e of events) {
    if (e.pid !== thread.pid) continue;
    if (e.name === 'Profile') profiles.set(e.id, { time: e.args.data.startTime, tid: e.tid });
    if (e.name !== 'ProfileChunk') continue;
    const data = e.args.data;
    const profile = profiles.get(e.id) || { time: 0, tid: e.tid };
    if (profile.tid !== thread.tid && e.tid !== thread.tid) continue;
    for (const n of (data.cpuProfile && data.cpuProfile.nodes) || []) nodes.set(n.id, n);
    const ids = (data.cpuProfile && data.cpuProfile.samples) || [];
    const deltas = data.timeDeltas || [];
    for (let i = 0; i < ids.length; i++) {
      profile.time += deltas[i] || 0;
      out.push({ id: ids[i], time: profile.time });
    }
    profiles.set(e.id, profile);
  }
  const stacks = [];
  for (let i = 0; i < out.length; i++) {
    const s = out[i];
    if (s.time < from || s.time > to) continue;
    const next = out[i + 1];
    const dt = next ? Math.max(0, Math.min(next.time - s.time, 10000)) : 0;
    const frames = [];
    for (let n = nodes.get(s.id); n; n = nodes.get(n.parent)) frames.push(n.callFrame);
    stacks.push({ frames, dt });
  }
  return stacks;
}

// A frame's place: page file (or "wasm", "native") and function.
function placeOf(starts, frame) {
  const name = frame.functionName || '(anonymous)';
  if (frame.url && frame.url.startsWith('wasm://')) return 'program wasm';
  if (!frame.url) return name.startsWith('(') ? name : 'native ' + name;
  if (frame.url.startsWith('file:')) return fileOf(starts, frame.lineNumber + 1);
  return frame.url;
}

// Adds ms to a tally's entry.
function add(tally, key, us) {
  tally.set(key, (tally.get(key) || 0) + us / 1000);
}

// Prints a tally's largest entries, in ms, and per key and per frame.
function print(title, tally, keys, frames, limit = 25) {
  console.log('\n' + title);
  const rows = [...tally.entries()].sort((a, b) => b[1] - a[1]).slice(0, limit);
  for (const [name, ms] of rows) {
    const per = [keys ? (ms / keys).toFixed(2) + ' ms/key' : '',
                 frames ? (ms / frames).toFixed(2) + ' ms/frame' : ''].filter(Boolean).join(', ');
    console.log(`  ${ms.toFixed(1).padStart(8)} ms  ${per.padEnd(30)} ${name}`);
  }
}

// The main thread's tasks in order (those of 1 ms or more), each with the
// events it ran the longest (by whole time), from the start of the span.
function timeline(spans, starts, from) {
  console.log('\ntasks in order: start, length, and the longest events in each (ms):');
  const tasks = spans.filter((s) => s.depth === 0);
  for (const task of tasks) {
    if (task.end - task.ts < 1000) continue;
    const inner = spans.filter((s) => s.ts >= task.ts && s.end <= task.end && s.depth >= 1 &&
      s.depth <= 3 && s.end - s.ts >= 500);
    const parts = inner.map((s) => {
      const d = s.e.args && (s.e.args.data || s.e.args.beginData);
      let name = s.name;
      if (d && d.url && (name === 'EvaluateScript' || name === 'FunctionCall')) {
        name += ' ' + fileOf(starts, (d.lineNumber || 0) + 1);
      }
      return `${'  '.repeat(s.depth - 1)}${name} ${((s.end - s.ts) / 1000).toFixed(1)}`;
    });
    const at = ((task.ts - from) / 1000).toFixed(1).padStart(7);
    console.log(`  ${at} +${((task.end - task.ts) / 1000).toFixed(1)}: ` +
                parts.slice(0, 14).join('; '));
  }
}

// The events whose whole time the report gives.
const WHOLE = new RegExp('^(EventDispatch|FireAnimationFrame|TimerFire|RunMicrotasks|' +
  'UpdateLayoutTree|Layout|PrePaint|Paint|Layerize|Commit|ParseHTML|EvaluateScript|' +
  'v8\\.compile|HitTest|ThreadControllerImpl::RunTask)');

// The report over [from, to] (microseconds) of the trace.
function report(events, page, from, to, keys, frames) {
  const thread = mainThread(events, page);
  const starts = fileLines(page);
  const spans = selfTimes(events, thread, from, to);
  const wall = (to - from) / 1000;
  const tasks = spans.filter((s) => s.depth === 0);
  const busy = tasks.reduce((t, s) => t + (s.end - s.ts), 0) / 1000;
  console.log(`span ${wall.toFixed(0)} ms; main thread busy in tasks ${busy.toFixed(0)} ms ` +
              `(${(busy / wall * 100).toFixed(0)} %); ${keys} keys, ${frames} frames`);

  // The tasks by kind: a key's (its input event dispatched), a frame's (an
  // animation frame and the rendering after it), a timer's, others; and all
  // tasks' time by part: the key events, the animation-frame callbacks and
  // the microtasks after them (the page's followers), the rendering's
  // steps, and the rest of each kind of task (the browser's own work
  // around them: for a key, its input handling).
  const kinds = new Map();
  const frameParts = new Map();
  for (const task of tasks) {
    const inner = spans.filter((s) => s.ts >= task.ts && s.end <= task.end);
    const has = (name) => inner.some((s) => s.name === name);
    let kind = 'other';
    if (has('EventDispatch keydown') || has('EventDispatch keyup')) kind = 'key';
    else if (has('FireAnimationFrame') || has('Paint') || has('Commit')) kind = 'frame';
    else if (inner.some((s) => s.name.startsWith('TimerFire'))) kind = 'timer';
    add(kinds, kind, task.end - task.ts);
    {
      const parts = frameParts;
      let covered = 0;
      for (const s of inner) {
        if (s === task) continue;
        const top = ['FireAnimationFrame', 'UpdateLayoutTree', 'Layout', 'PrePaint', 'Paint',
                     'Layerize', 'Commit', 'EventDispatch keydown', 'EventDispatch keyup',
                     'HitTest'];
        if (!top.includes(s.name) || s.ancestors.some((a) => top.includes(a))) continue;
        let us = s.end - s.ts;
        if (s.name === 'FireAnimationFrame') {
          // The followers: the microtasks after the program's callback.
          const micro = inner.filter((m) => m.name === 'RunMicrotasks' && m.ts >= s.ts &&
            m.end <= s.end && !m.ancestors.includes('RunMicrotasks'));
          const followers = micro.reduce((t, m) => t + (m.end - m.ts), 0);
          add(parts, 'FireAnimationFrame: the microtasks after it (followers)', followers);
          us -= followers;
          add(parts, 'FireAnimationFrame: the callbacks', us);
        } else {
          add(parts, s.name, us);
        }
        covered += s.end - s.ts;
      }
      add(parts, '(the rest of the ' + kind + ' tasks: the browser\'s own)',
          task.end - task.ts - covered);
    }
  }
  print('main thread tasks by kind (a key\'s task may also run a frame):', kinds, keys, frames);
  print('main thread, all tasks by part:', frameParts, keys, frames);

  // The browser's work: self time by event, key and animation-frame events
  // by their whole (inclusive) time too.
  const self = new Map();
  const whole = new Map();
  for (const s of spans) {
    let name = s.name;
    const data = s.e.args && s.e.args.data;
    if (name === 'FunctionCall' && data && data.url) {
      name += ' ' + fileOf(starts, (data.lineNumber || 0) + 1) + ' ' + (data.functionName || '');
    }
    add(self, name, s.self);
    if (WHOLE.test(name)) {
      add(whole, name, s.end - s.ts);
    }
  }
  print('main thread, self time by timeline event:', self, keys, frames);
  print('main thread, whole time of some events (what runs inside them included):',
        whole, keys, frames);
  // What runs inside the key events and the animation frames, by event.
  for (const scope of ['EventDispatch keydown', 'FireAnimationFrame', 'RunMicrotasks',
                       'ProxyMain::BeginMainFrame']) {
    const inner = new Map();
    for (const s of spans) {
      if (s.name === scope || s.ancestors.includes(scope)) add(inner, s.name, s.self);
    }
    if (inner.size) print('inside ' + scope + ', self time by event:', inner, keys, frames, 12);
  }

  // The script's work: samples by the innermost of the page's own places
  // on their stack (the page's file), and by function.
  const stacks = samples(events, thread, from, to);
  const byFile = new Map();
  const byFunction = new Map();
  const inclusive = new Map();
  for (const { frames: stack, dt } of stacks) {
    const leaf = stack[0] ? placeOf(starts, stack[0]) : '(none)';
    let file = leaf;
    for (const f of stack) {
      const place = placeOf(starts, f);
      if (place.startsWith('page/') || place === 'catalogues') {
        file = place + (leaf.startsWith('page/') || leaf === 'catalogues' ? '' : ' → ' + leaf);
        break;
      }
    }
    add(byFile, file, dt);
    const top = stack[0];
    if (top) add(byFunction, placeOf(starts, top) + ' ' + (top.functionName || '(anonymous)') +
                 ':' + (top.lineNumber + 1), dt);
    const seen = new Set();
    for (const f of stack) {
      const place = placeOf(starts, f);
      if (!place.startsWith('page/') && place !== 'catalogues') continue;
      const key = place + ' ' + (f.functionName || '(anonymous)') + ':' + (f.lineNumber + 1);
      if (!seen.has(key)) {
        seen.add(key);
        add(inclusive, key, dt);
      }
    }
  }
  print('samples, by the innermost page file on the stack (→ what it ran there):', byFile,
        keys, frames, 30);
  if (keys === 0) timeline(spans, starts, from);
  print('samples, by the function sampled (self):', byFunction, keys, frames, 30);
  print('samples, by page function with all it called (inclusive):', inclusive, keys, frames, 30);
}

const chromium = await launch();
try {
  const before = [recorder];
  if (floor) before.push(() => { window.bareShown = true; });
  const tab = await newTab(chromium.browser, file, { beforeLoad: before });
  tab.session = await tab.page.createCDPSession();
  if (mode === 'hold') {
    await tab.page.goto(tab.url + fragment, { waitUntil: 'load', timeout: 120000 });
    await waitFrames(tab.page, 1, 120000);
    await settle(tab.page);
    await tab.session.send('Emulation.setCPUThrottlingRate', { rate });
    await tab.page.tracing.start({ categories: CATEGORIES });
    const clock = await tab.page.evaluate(() => performance.timeOrigin);
    const result = await holdKey(tab, tab.session, 3, { angle: !floor });
    const keysAndFrames = await tab.page.evaluate(() => ({ keys: window.benchKeys,
                                                           frames: window.benchFrames }));
    const trace = await tab.page.tracing.stop();
    if (jsonOut) fs.writeFileSync(jsonOut, Buffer.from(trace));
    const events = JSON.parse(Buffer.from(trace).toString()).traceEvents;
    // The span: from the first key to the last frame (trace clock:
    // microseconds; its zero found from an event both clocks saw).
    const downs = keysAndFrames.keys.filter((k) => k.type === 'keydown');
    const dispatch = events.filter((e) => e.name === 'EventDispatch' &&
      e.args && e.args.data && e.args.data.type === 'keydown').sort((a, b) => a.ts - b.ts);
    const offset = dispatch[0].ts - downs[0].handled * 1000;
    const last = Math.max(keysAndFrames.frames[keysAndFrames.frames.length - 1],
                          keysAndFrames.keys[keysAndFrames.keys.length - 1].handled);
    console.log(`hold at ${rate} times slower${views ? ', labels and sound on' : ''}: ` +
                JSON.stringify(result));
    void clock;
    report(events, file, downs[0].made * 1000 + offset, last * 1000 + offset + 1000,
           result.keysReached, keysAndFrames.frames.length);
  } else {
    await tab.session.send('Emulation.setCPUThrottlingRate', { rate });
    await tab.page.tracing.start({ categories: CATEGORIES });
    await tab.page.goto(tab.url + fragment, { waitUntil: 'load', timeout: 120000 });
    await tab.page.waitForFunction(() => window.benchFirstFrame !== null,
      { timeout: 120000, polling: 50 });
    const first = await tab.page.evaluate(() => window.benchFirstFrame);
    await settle(tab.page);
    const trace = await tab.page.tracing.stop();
    if (jsonOut) fs.writeFileSync(jsonOut, Buffer.from(trace));
    const events = JSON.parse(Buffer.from(trace).toString()).traceEvents;
    // The navigation's start in the trace's clock.
    const start = events.find((e) => e.name === 'navigationStart' &&
      e.args && e.args.data && String(e.args.data.documentLoaderURL || '').startsWith('file:'));
    const from = start ? start.ts : events.find((e) => e.name === 'ParseHTML').ts;
    console.log(`first frame at ${rate} times slower, fresh browser: ${first.toFixed(0)} ms`);
    report(events, file, from, from + first * 1000 + 1000, 0, 1);
  }
} finally {
  await chromium.close();
}
