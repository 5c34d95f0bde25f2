// web_writes.mjs: what the browser itself takes to show a new value in the
// page's controls and readout, the writes the page's followers make at a
// key that moves n: the number field's value, the slider's value, and the
// text of one line of the readout, each changed, and the field written with
// the value it has; in one headless chromium, the CPU 6 times slower, each
// write timed alone in an animation frame of its own (the browser draws the
// page between them), in turn, ROUNDS times. Prints the means.
//
// Usage: node bench/web_writes.mjs PAGE [--rounds ROUNDS]
//
// Depends on: tests/web/harness/browser.mjs (chromium through puppeteer-core).
import { launch, newTab, settle } from '../tests/web/harness/browser.mjs';

const args = process.argv.slice(2);
const at = args.indexOf('--rounds');
const rounds = at >= 0 ? Number(args.splice(at, 2)[1]) : 200;
const page = args[0];

const chromium = await launch();
try {
  const tab = await newTab(chromium.browser, page, {});
  await tab.open();
  await settle(tab.page);
  const session = await tab.page.createCDPSession();
  await session.send('Emulation.setCPUThrottlingRate', { rate: 6 });
  const means = await tab.page.evaluate(async (rounds) => {
    const field = document.getElementById('n-field');
    const slider = document.getElementById('n-slider');
    const line = document.getElementById('readout-main').firstChild;
    const text = line.data;
    // Each write, given the round: two values in turn, so that each round
    // changes what is shown (but for the unchanged field).
    const writes = {
      'number field, changed': (i) => { field.value = i % 2 ? '1.51' : '1.52'; },
      'number field, unchanged': () => { field.value = field.value; },
      'slider, changed': (i) => { slider.value = i % 2 ? '1.51' : '1.52'; },
      'readout line, changed': (i) => { line.data = (i % 2 ? '' : ' ') + text; },
      'nothing': () => {},
    };
    const total = {};
    for (const name in writes) total[name] = 0;
    for (let i = 0; i < rounds; i++) {
      for (const [name, write] of Object.entries(writes)) {
        const t0 = performance.now();
        write(i);
        total[name] += performance.now() - t0;
        await new Promise((done) => requestAnimationFrame(() => done()));
      }
    }
    for (const name in total) total[name] /= rounds;
    return total;
  }, rounds);
  for (const [name, ms] of Object.entries(means)) {
    console.log(`CPU /6 ${name}: ${ms.toFixed(3)} ms (${rounds} writes)`);
  }
  if (tab.errors.length) throw new Error('page errors: ' + tab.errors.join('; '));
} finally {
  await chromium.close();
}
