import * as chromium from './drive-chromium.mjs';
const e = await chromium.launch();
for (let i = 0; i < 3; i++) { const tab = await e.open(process.env.REFRACTION_WEB_PAGE); await tab.keys(['+', 'ArrowRight']); await tab.click('2'); console.log(await tab.frameHash(), await tab.errors()); await tab.close(); }
await new Promise(r => setTimeout(r, 5000));
await e.close();
