// What the browser tests share: the page served from 127.0.0.1, Debian's Chromium driven headless
// by puppeteer-core, the game's automation driver called through the page's `rovastel.command`,
// and the desktop build run on the same script for comparison.
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import readline from 'node:readline';
import { createRequire } from 'node:module';

export const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '../..');
export const pageDir = process.env.ROVASTEL_WEB_PAGE || path.join(repo, 'build-web/page');
const desktopPath = process.env.ROVASTEL_DESKTOP || path.join(repo, 'build/host/desktop/rovastel');
// The desktop build to compare with; null when there is none.
export const desktopGame = existsSync(desktopPath) ? desktopPath : null;
export const shotsDir = process.env.ROVASTEL_WEB_SHOTS || path.join(repo, 'build-web/test-shots');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
// puppeteer-core is installed into the web build folder (make test-web), not the source tree.
const nodeModules = process.env.ROVASTEL_WEB_NODE || path.join(repo, 'build-web/node');
const puppeteer = createRequire(path.join(nodeModules, 'package.json'))('puppeteer-core');

// scripts/web-serve on a free port; resolves with its address and a stop function.
export function servePage() {
  return new Promise((resolve, reject) => {
    const server = spawn(path.join(repo, 'scripts/web-serve'), [pageDir, '0'], {
      env: { ...process.env, WEB_SERVE_QUIET: '1' }, stdio: ['ignore', 'pipe', 'inherit'],
    });
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error('web-serve ended with ' + code)));
    readline.createInterface({ input: server.stdout }).once('line', (address) =>
      resolve({ address, stop: () => server.kill() }));
  });
}

// A browser with a profile of its own (so IndexedDB starts empty), removed by close().
export async function launchBrowser(extraArgs = []) {
  const profile = mkdtempSync(path.join(tmpdir(), 'rovastel-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio',
      '--autoplay-policy=no-user-gesture-required', ...extraArgs],
  });
  return {
    browser,
    close: async () => { await browser.close(); rmSync(profile, { recursive: true, force: true }); },
  };
}

// Opens the game's page with the address's settings and waits until the game has started. The
// page's log is kept, for a failure's message.
export async function openGame(browser, address, query = '', setUp = async () => {}) {
  const page = await browser.newPage();
  page.gameLog = [];
  page.on('console', (message) => page.gameLog.push(message.text()));
  page.on('pageerror', (error) => page.gameLog.push('page error: ' + error.message));
  await setUp(page);
  await page.goto(address + query);
  await page.evaluate(() => window.rovastel.ready);
  return page;
}

// One driver command through the page; a failed command fails the test with the game's log.
export async function step(page, line) {
  const answer = await page.evaluate((l) => window.rovastel.command(l), line);
  if (answer && answer.error) {
    throw new Error(`${line}: ${answer.error}\n${page.gameLog.slice(-30).join('\n')}`);
  }
  return answer;
}

export function scriptLines(file) {
  return readFileSync(file, 'utf8').split('\n').filter((l) => l.trim() !== '' && !l.trim().startsWith('#'));
}

// The desktop build on the same script, headless, from a fresh data folder: its answers and the
// files it saved.
export function runDesktop(script, args) {
  const data = mkdtempSync(path.join(tmpdir(), 'rovastel-desktop-'));
  try {
    const run = spawnSync(desktopGame, ['--headless', '--data', data, '--script', script, ...args],
      { encoding: 'utf8', timeout: 120000 });
    if (run.status !== 0) throw new Error(`the desktop run failed (${run.status}): ${run.stderr.slice(-2000)}`);
    const answers = run.stdout.split('\n').filter((l) => l.startsWith('{')).map((l) => JSON.parse(l));
    return { answers, taskList: readFileSync(path.join(data, 'task.plist'), 'utf8') };
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
}

// A screenshot the game took into the page's memory, written under shotsDir for a person to
// look at; answers how many distinct colours it has, read back through an <img> in the page.
export async function keepScreenshot(page, name) {
  const inPage = '/tmp/' + name + '.png';
  await step(page, 'screenshot ' + inPage);
  const base64 = await page.evaluate((p) => window.rovastel.readFile(p), inPage);
  if (!base64) throw new Error('the screenshot ' + inPage + ' was not written');
  mkdirSync(shotsDir, { recursive: true });
  writeFileSync(path.join(shotsDir, name + '.png'), Buffer.from(base64, 'base64'));
  return page.evaluate(async (b64) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + b64;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    const colours = new Set();
    for (let i = 0; i < pixels.length; i += 4 * 97) colours.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
    return { width: image.width, height: image.height, colours: colours.size };
  }, base64);
}
