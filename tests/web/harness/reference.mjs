// reference.mjs: what the engine tests hold every engine to, chromium's
// included: the program itself, built natively with the page's raster
// (raster_frames, $REFRACTION_RASTER_FRAMES), driven by the same keys. Its
// frame, as the hash the drivers take of a canvas, and its numbers, as the
// bridge prints them, come from no browser and none of the page's script.
//
// NOTE: raster_test and the frame comparison hold that raster to the native
// program's own frames; here it stands for them, without an X server.
//
// Depends on: raster_frames (tests/web/harness/raster_frames.cpp), node.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { WAIT } from './drive.mjs';

// A hash of RGBA pixels as the drivers take it of a canvas (FNV-1a over
// 32-bit words; see drive-page.mjs's pageHash).
function hashOf(data) {
  const words = new Uint32Array(data.buffer, data.byteOffset, data.length / 4);
  let h = 0x811c9dc5;
  for (let i = 0; i < words.length; i++) h = Math.imul(h ^ words[i], 0x01000193) >>> 0;
  return h.toString(16);
}

// The program, started; after(keys) gives {hash, state} of a fresh start
// after the keys (DOM key values), optics(n, angle, mode) and angles(n,
// mode) the bridge's numbers of any setting, limits() the program's own
// values the page is given (page_limits); close() ends it.
export async function launch(program = process.env.REFRACTION_RASTER_FRAMES) {
  if (!program || !fs.existsSync(program)) {
    throw new Error('set REFRACTION_RASTER_FRAMES to raster_frames (the native build has it)');
  }
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'refraction-reference-'));
  const out = path.join(folder, 'frame.rgba');
  const child = spawn(program, [out], { stdio: ['pipe', 'pipe', 'inherit'] });
  let text = '';
  const waiting = [];
  child.stdout.setEncoding('utf8');
  child.stdout.on('data', (data) => {
    text += data;
    let end;
    while ((end = text.indexOf('\n')) >= 0 && waiting.length) {
      const line = text.slice(0, end);
      text = text.slice(end + 1);
      waiting.shift().resolve(line);
    }
  });
  child.on('exit', (code) => {
    for (const w of waiting.splice(0)) w.reject(new Error(`raster_frames exited: ${code}`));
  });
  // One command, answered by one line; one at a time.
  let queue = Promise.resolve();
  const ask = (command) => {
    const answer = queue.then(() => new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`raster_frames: no answer to ${command}`)),
        WAIT);
      waiting.push({
        resolve: (line) => {
          clearTimeout(timer);
          resolve(line);
        },
        reject,
      });
      child.stdin.write(command + '\n');
    }));
    queue = answer.catch(() => {});
    return answer;
  };
  const expect = async (command, want) => {
    const got = await ask(command);
    if (got !== want) throw new Error(`raster_frames answered "${got}" to ${command}`);
  };
  return {
    async after(keys) {
      await expect('open', 'ready');
      await expect(['keys', ...keys].join(' '), 'frame');
      const hash = hashOf(fs.readFileSync(out));
      return { hash, state: JSON.parse(await ask('state')) };
    },
    optics: async (n, angle, mode) => JSON.parse(await ask(`optics ${n} ${angle} ${mode}`)),
    angles: async (n, mode) => JSON.parse(await ask(`angles ${n} ${mode}`)),
    limits: async () => JSON.parse(await ask('limits')),
    async close() {
      child.stdin.end();
      const gone = new Promise((r) => child.once('exit', r));
      if (child.exitCode === null && child.signalCode === null) {
        const timer = setTimeout(() => child.kill('SIGKILL'), 5000);
        await gone;
        clearTimeout(timer);
      }
      fs.rmSync(folder, { recursive: true, force: true });
    },
  };
}
