import { launch, newTab, settle, waitFrames } from '../tests/web/browser.mjs';
import { holdKey, median, recorder } from './page_figures.mjs';
const pages = process.argv.slice(2);
const chromium = await launch();
const tabs = [];
for (const p of pages) {
  const shown = p.endsWith('bare_page.html');
  const before = shown ? [recorder, () => { window.bareShown = true; }] : [recorder];
  const tab = await newTab(chromium.browser, p, { beforeLoad: before });
  await tab.page.goto(tab.url + (shown ? '' : '#angle=20.0'), { waitUntil: 'load' });
  await waitFrames(tab.page, 1, 60000); await settle(tab.page);
  tab.session = await tab.page.createCDPSession(); tab.isPage = !shown; tab.name = p;
  tabs.push(tab);
}
const res = tabs.map(() => []);
for (let r = 0; r < 3; r++) for (let i = 0; i < tabs.length; i++) {
  const t = tabs[i];
  await t.page.bringToFront();
  await t.session.send('Emulation.setCPUThrottlingRate', { rate: 20 });
  const h = await holdKey(t, t.session, 3, { angle: t.isPage });
  await t.session.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  res[i].push(h.framesPerSecond.toFixed(1) + '/' + h.keysLost + '/' + h.behindAtKeyUp);
}
tabs.forEach((t, i) => console.log(t.name.replace(/.*\/wt\//, ''), res[i].join(' ')));
await chromium.close();
