// web_bench.mjs: the browser page's figures for run_bench.py, as a person
// notices them, each against floor pages measured in the same run, in
// headless chromium with the CPU slowed as a school Chromebook is (6 times,
// the DevTools protocol's Emulation.setCPUThrottlingRate) and as an old one
// (20 times). The floors (bench/bare_page.html): (1) a page that puts one
// prepared 800 x 600 frame on a canvas per key; (2) the same that also
// writes a number field, a slider and two lines of text per key; (3) the
// same as (2) that also compiles and instantiates a WebAssembly module of
// the page's program's size before its first frame (page_figures.mjs,
// floorWithModule).
//
// - a held key: → held for HOLD_SECONDS, repeating 30 times a second, sent
//   by the browser's input (page_figures.mjs, holdKey), HOLD_ROUNDS times in
//   the page and in floors (1) and (2) in turn, at 6 and at 20 times slower;
//   and at 20 times slower with the labels and the sound on. Medians (of the
//   keys lost, the most).
// - the first frame: from the start of the navigation to the first frame on
//   the canvas, in a fresh browser and at the second load, at 6 times
//   slower, FIRST_ROUNDS fresh browsers for the page and for floor (3) in
//   turn; medians.
// - at rest: the page opened with every view on (labels, projector,
//   predict, sound) and the curves open where they can be, after it has
//   settled: its animation-frame callbacks, frames and timer callbacks in
//   REST_SECONDS, at 6 times slower.
// - its size: bytes and gzipped bytes.
// - the frame: the program's animation-frame callback that draws and puts
//   the frame on the canvas, at the CPU's own speed, over FRAMES redraws
//   (redraws.mjs); median, in microseconds, for the native comparison.
// Prints one JSON line of them all.
//
// Usage: node bench/web_bench.mjs PAGE [--quick]
// (--quick: one round of each, for trying the bench itself.)
//
// Depends on: tests/web/harness/browser.mjs (chromium through puppeteer-core),
// page_figures.mjs, redraws.mjs, bare_page.html.
import fs from 'node:fs';
import path from 'node:path';
import { launch, newTab, settle, waitFrames } from '../tests/web/harness/browser.mjs';
import {
  atRest, firstFrames, floorWithModule, holdKey, median, medians, pageSize, programBytes,
  recorder, restCounter,
} from './page_figures.mjs';
import { instrument, redraws } from './redraws.mjs';

const args = process.argv.slice(2);
const quick = args.includes('--quick');
const page = args.find((a) => !a.startsWith('--'));
const bare = new URL('bare_page.html', import.meta.url).pathname;
const HOLD_SECONDS = 3;
const HOLD_ROUNDS = quick ? 1 : 5;
const FIRST_ROUNDS = quick ? 1 : 5;
const REST_SECONDS = 2;
const FRAMES = quick ? 30 : 300;
// The angle of incidence the page starts at for the held keys: room for
// every round's steps below the program's 89.9 degrees.
const START = '#angle=20.0';

// A tab of the page (at a fragment) or a floor (shown: writing a key's
// values too), opened at the CPU's own speed, with recorder() in it and a
// protocol session of its own.
async function openTab(browser, file, { fragment = '', shown = false, scripts = [] } = {}) {
  const before = [recorder, ...scripts];
  if (shown) before.push(() => { window.bareShown = true; });
  const tab = await newTab(browser, file, { beforeLoad: before });
  await tab.page.goto(tab.url + fragment, { waitUntil: 'load', timeout: 120000 });
  await waitFrames(tab.page, 1, 120000);
  await settle(tab.page);
  tab.session = await tab.page.createCDPSession();
  tab.fragment = fragment;
  return tab;
}

// Loads a tab's page again at its fragment, as it was opened (the angle of
// incidence back at the start).
async function reopen(tab) {
  await tab.page.bringToFront();
  await tab.page.evaluate((fragment) => history.replaceState(null, '', fragment), tab.fragment);
  await tab.page.reload({ waitUntil: 'load', timeout: 120000 });
  await waitFrames(tab.page, 1, 120000);
  await settle(tab.page);
  await viewsOn(tab);
}

// Turns a tab's views on (tab.views: their switches' names), each by a
// click on its switch where the address did not turn it on; the switch
// then gives the focus back, so that the keys go where they went before.
async function viewsOn(tab) {
  for (const name of tab.views || []) {
    if (!(await tab.page.$eval(`input[name=${name}]`, (e) => e.checked))) {
      await tab.page.click(`input[name=${name}]`);
      await tab.page.evaluate(() => document.activeElement.blur());
      await settle(tab.page);
    }
  }
}

// Throttles a tab's CPU rate times.
const throttle = (tab, rate) => tab.session.send('Emulation.setCPUThrottlingRate', { rate });

// Holds the key in each tab in turn, rounds times, at rate times slower:
// the medians for each tab.
async function holdsInTurn(tabs, rate, rounds) {
  for (const tab of tabs) {
    if (tab.isPage) await reopen(tab);
    await throttle(tab, rate);
  }
  const results = tabs.map(() => []);
  for (let round = 0; round < rounds; round++) {
    for (let i = 0; i < tabs.length; i++) {
      results[i].push(await holdKey(tabs[i], tabs[i].session, HOLD_SECONDS,
                                    { angle: tabs[i].isPage }));
    }
  }
  for (const tab of tabs) await throttle(tab, 1);
  return results.map(medians);
}

const size = pageSize(page);
const program = programBytes(page);
const floor3 = floorWithModule(program.carried);
const out = { bytes: size.bytes, gzip_bytes: size.gzipBytes, program_bytes: program.carried,
              program_unpacked_bytes: program.unpacked };
try {
  // The first frame, each in a fresh browser of its own, in turn.
  const firsts = { page: [], floor: [] };
  for (let round = 0; round < FIRST_ROUNDS; round++) {
    firsts.page.push(await firstFrames(launch, newTab, page, '', 6));
    firsts.floor.push(await firstFrames(launch, newTab, floor3, '', 6));
  }
  for (const [name, list] of Object.entries(firsts)) {
    out['first_' + name + '_fresh_ms'] = median(list.map((f) => f.fresh));
    out['first_' + name + '_warm_ms'] = median(list.map((f) => f.warm));
  }

  const chromium = await launch();
  try {
    // The frame, for the native comparison.
    const frameTab = await newTab(chromium.browser, page, { beforeLoad: instrument });
    await frameTab.open();
    await settle(frameTab.page);
    out.frame_us = median((await redraws(frameTab, FRAMES)).frames) * 1000;
    await frameTab.page.close();

    // The held key.
    const pageTab = await openTab(chromium.browser, page, { fragment: START });
    pageTab.isPage = true;
    const floor1 = await openTab(chromium.browser, bare);
    const floor2 = await openTab(chromium.browser, bare, { shown: true });
    for (const rate of [6, 20]) {
      const [p, f1, f2] = await holdsInTurn([pageTab, floor1, floor2], rate, HOLD_ROUNDS);
      out['hold_' + rate] = { page: p, floor1: f1, floor2: f2 };
    }
    for (const tab of [pageTab, floor1, floor2]) {
      if (tab.errors.length) throw new Error('page errors: ' + tab.errors.join('; '));
      await tab.page.close();
    }
    // The same at 20 times slower with the labels and the sound on, against
    // floor (2) in turn.
    const viewsTab = await openTab(chromium.browser, page,
                                   { fragment: START + '&labels=1&sound=1' });
    viewsTab.isPage = true;
    viewsTab.views = ['labels', 'sound'];
    const floor2b = await openTab(chromium.browser, bare, { shown: true });
    const [v, f2b] = await holdsInTurn([viewsTab, floor2b], 20, HOLD_ROUNDS);
    out.hold_20_views = { page: v, floor2: f2b };
    for (const tab of [viewsTab, floor2b]) {
      if (tab.errors.length) throw new Error('page errors: ' + tab.errors.join('; '));
      await tab.page.close();
    }

    // At rest, every view on.
    const restTab = await openTab(chromium.browser, page, {
      fragment: '#labels=1&view=projector&predict=1&sound=1', scripts: [restCounter],
    });
    const curves = await restTab.page.$('#curves-button');
    const curvesOpen = curves !== null &&
      !(await restTab.page.$eval('#curves-button', (b) => b.disabled));
    if (curvesOpen) await curves.click();
    await throttle(restTab, 6);
    out.rest = { ...(await atRest(restTab, 3000, REST_SECONDS * 1000)), curves: curvesOpen };
    await throttle(restTab, 1);
    if (restTab.errors.length) throw new Error('page errors: ' + restTab.errors.join('; '));
  } finally {
    await chromium.close();
  }
} finally {
  fs.rmSync(path.dirname(floor3), { recursive: true, force: true });
}
console.log(JSON.stringify(out));
