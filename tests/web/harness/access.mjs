// access.mjs: what the browser tests read of the page as a screen reader and
// axe-core meet it: axe-core's violations, the accessibility tree's nodes,
// and a recorder of what the readout's live region announces.
//
// Depends on: axe-core (tests/web/package-lock.json), puppeteer-core's page.
import fs from 'node:fs';
import { createRequire } from 'node:module';

const AXE = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// axe-core's violations on the page as it is now, one line each.
export async function violations(page) {
  await page.evaluate(AXE);
  return page.evaluate(async () => {
    const results = await window.axe.run(document, { resultTypes: ['violations'] });
    return results.violations.map((v) =>
      `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
}

// Every node of the accessibility tree (puppeteer's snapshot, with its
// options: a root, interestingOnly), flattened.
export async function axNodes(page, options = {}) {
  const nodes = [];
  const walk = (node) => {
    nodes.push(node);
    for (const child of node.children || []) walk(child);
  };
  const root = await page.accessibility.snapshot(options);
  if (root) walk(root);
  return nodes;
}

// Put in the page before its own script (newTab's beforeLoad): every change
// of the readout's live region, as {time, text}, in window.readouts.
// NOTE: the whole document is watched from before it is parsed, as the
// page may write its first readout before DOMContentLoaded.
export function recordAnnouncements() {
  window.readouts = [];
  let last = '';
  new MutationObserver(() => {
    const live = document.getElementById('readout-spoken');
    if (!live || live.textContent.trim() === '' || live.textContent === last) return;
    last = live.textContent;
    window.readouts.push({ time: performance.now(), text: last });
  }).observe(document, { childList: true, subtree: true, characterData: true });
}
