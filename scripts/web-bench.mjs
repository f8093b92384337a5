#!/usr/bin/env node
// Figures of the browser build, in one run on this machine, written to bench/results/:
//  - the ride's frame time in headless Chromium against the desktop build's --timedemo on the
//    same script (bench/web-ride.script), both drawing every frame in software GL;
//  - the page's download size (each file and the whole, as served and compressed with gzip -9);
//  - the time from a cold load (a fresh browser context: no HTTP cache, no IndexedDB) on
//    127.0.0.1 to the main menu, as the median of a few loads.
// Run by `make web-bench` after make web and make build.
import { execFileSync, spawnSync } from 'node:child_process';
import { readFileSync, statSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { desktopGame, launchBrowser, openGame, pageDir, repo, scriptLines, servePage, step } from '../tests/web/browser.mjs';

const script = path.join(repo, 'bench/web-ride.script');
const coldLoads = 5;
// Unthrottled browser frames, so that the page's frame time is the game's and the browser's, not
// the display's 60 Hz.
const unthrottled = ['--disable-frame-rate-limit', '--disable-gpu-vsync'];
const lines = [];
const say = (line) => { lines.push(line); console.log(line); };

function desktopFrameTime() {
  const run = spawnSync(desktopGame, ['--headless', '--seed', '5', '--timedemo', script], { encoding: 'utf8' });
  const line = run.stdout.split('\n').find((l) => l.startsWith('timedemo:'));
  if (!line) throw new Error('the desktop timedemo printed no result: ' + run.stderr.slice(-1000));
  return line;
}

async function webFrameTime(browser, address) {
  const page = await openGame(browser, address, '?seed=5&fixed-dt&timed', (p) => p.setViewport({ width: 1280, height: 720 }));
  for (const line of scriptLines(script)) await step(page, line);
  const { frames, ms } = await page.evaluate(() => window.rovastel.timing());
  await page.close();
  return { frames, ms };
}

async function coldLoad(browser, address) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 720 });
  await page.goto(address);
  await page.evaluate(() => window.rovastel.ready);
  // The game runs freely (no fixed delta): the answer comes with the first frame the menu is up.
  await step(page, 'wait-scene MainMenu 1200');
  const ms = await page.evaluate(() => performance.now());
  await context.close();
  return ms;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const commit = execFileSync('git', ['-C', repo, 'rev-parse', '--short', 'HEAD'], { encoding: 'utf8' }).trim();
const chromium = execFileSync('chromium', ['--version'], { encoding: 'utf8' }).trim();
say(`# ${os.type()} ${os.release()} ${os.arch()}; ${os.cpus().length} cores; ${os.cpus()[0].model}; load ${os.loadavg().map((l) => l.toFixed(2)).join(' ')}`);
say(`# web build at ${commit} (Emscripten 3.1.6, Release), ${chromium} headless with SwiftShader; desktop build ${path.relative(repo, desktopGame)} (Mesa llvmpipe)`);

say('');
say('## Ride frame time (bench/web-ride.script, seed 5, 1280x720, every frame drawn)');
const desktop = desktopFrameTime();
say('desktop ' + desktop);
const server = await servePage();
const { browser, close } = await launchBrowser(unthrottled);
try {
  const web = await webFrameTime(browser, server.address);
  const webMs = web.ms / web.frames;
  say(`web     timedemo: ${web.frames} frames drawn in ${(web.ms / 1000).toFixed(3)} s, ${webMs.toFixed(3)} ms a frame (${(1000 / webMs).toFixed(1)} fps)`);
  const desktopMs = Number(/([0-9.]+) ms a frame/.exec(desktop)[1]);
  say(`ratio web / desktop: ${(webMs / desktopMs).toFixed(2)} (goal: at most 1.5)`);

  say('');
  say('## Download size of the page');
  let raw = 0;
  let packed = 0;
  for (const file of ['rovastel.html', 'rovastel.js', 'rovastel.wasm', 'rovastel.data']) {
    const bytes = readFileSync(path.join(pageDir, file));
    const gz = zlib.gzipSync(bytes, { level: 9 }).length;
    raw += statSync(path.join(pageDir, file)).size;
    packed += gz;
    say(`${file.padEnd(14)} ${(bytes.length / 1024).toFixed(0).padStart(6)} KiB, gzip -9 ${(gz / 1024).toFixed(0).padStart(6)} KiB`);
  }
  say(`${'whole page'.padEnd(14)} ${(raw / 1024).toFixed(0).padStart(6)} KiB, gzip -9 ${(packed / 1024).toFixed(0).padStart(6)} KiB`);

  say('');
  say(`## Cold load to the main menu on 127.0.0.1 (${coldLoads} loads, fresh context each)`);
  const times = [];
  for (let i = 0; i < coldLoads; ++i) times.push(await coldLoad(browser, server.address));
  say(`each (ms): ${times.map((t) => t.toFixed(0)).join(' ')}; median ${median(times).toFixed(0)} ms`);
} finally {
  await close();
  server.stop();
}
const stamp = new Date().toISOString().replace(/[-:]/g, '').replace(/\.\d+Z$/, 'Z');
const out = path.join(repo, 'bench/results', `${stamp}-web.txt`);
writeFileSync(out, lines.join('\n') + '\n');
console.log('written to ' + path.relative(repo, out));
