// The browser build in Debian's Chromium, headless, on a page served from 127.0.0.1: start-up to
// the main menu, the scripted circuit against the desktop build's, a reload keeping the progress,
// and a ride played with touches and tilt as a phone sends them.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  desktopGame, here, keepScreenshot, launchBrowser, openGame, runDesktop, scriptLines, servePage, step,
} from './browser.mjs';

const circuitScript = path.join(here, 'circuit.script');
const seeded = ['--fixed-dt', '--seed', '5'];

let server;
before(async () => { server = await servePage(); });
after(() => server.stop());

// Each group gets a browser of its own, so IndexedDB starts empty.
function withBrowser() {
  const held = {};
  before(async () => { Object.assign(held, await launchBrowser()); });
  after(async () => { await held.close(); });
  return held;
}

describe('start-up', () => {
  const browser = withBrowser();

  test('the page reaches the main menu and shows it whole in a wide window', async () => {
    const page = await openGame(browser.browser, server.address, '?seed=1&fixed-dt', (p) =>
      p.setViewport({ width: 1280, height: 720 }));
    await step(page, 'wait-scene MainMenu 600');
    await step(page, 'wait 60');
    const picture = await keepScreenshot(page, 'menu');
    assert.deepEqual([picture.width, picture.height], [1280, 720]);
    // A drawn menu, not a cleared canvas: the cave, the title and the buttons.
    assert.ok(picture.colours > 200, `only ${picture.colours} colours in the menu`);
    const scene = (await step(page, 'dump')).scene;
    assert.equal(scene.children.some((c) => c.class === 'MainMenu'), true);
  });

  test('a hidden page is the game in the background: no frame runs until it is shown again', async () => {
    const page = await openGame(browser.browser, server.address, '?fixed-dt');
    const before = (await step(page, 'wait-scene MainMenu 600')).frame;
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    // A wait sent while hidden is answered only once the page is shown again.
    let answered = false;
    const waited = page.evaluate(() => window.rovastel.command('wait 5')).then((a) => { answered = true; return a; });
    await new Promise((resolve) => setTimeout(resolve, 1000));
    assert.equal(answered, false, 'frames ran while the page was hidden');
    await setHidden(false);
    assert.equal((await waited).frame, before + 5);
  });

  test('a tall window (a phone held upright) shows the design area whole with bars above and below', async () => {
    const page = await openGame(browser.browser, server.address, '?fixed-dt', (p) =>
      p.setViewport({ width: 400, height: 800 }));
    await step(page, 'wait-scene MainMenu 600');
    const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    assert.deepEqual(size, [400, 800]);
    // The menu's play button (design point 1177, 370) lies inside the canvas's show-all area.
    const tapped = await step(page, 'tap-tag 4/7');
    assert.equal(tapped.class, 'Button');
    await step(page, 'wait-scene Chosebike 60');
  });
});

describe('the circuit', () => {
  const browser = withBrowser();

  test('the same script and seed save the same values as on the desktop, and a reload keeps them', {
    skip: !desktopGame && 'no desktop build',
  }, async () => {
    const desktop = runDesktop(circuitScript, seeded);
    const page = await openGame(browser.browser, server.address, '?seed=5&fixed-dt');
    const answers = [];
    for (const line of scriptLines(circuitScript)) answers.push(await step(page, line));

    // Every value read back, in order, and the frame at which each scene came: the same physics,
    // the same frames, the same saves.
    const reads = (list) => list.filter((a) => a.cmd === 'get').map((a) => `${a.key}=${a.value}`);
    const arrivals = (list) => list.filter((a) => a.cmd === 'wait-scene').map((a) => `${a.class}@${a.frame}`);
    assert.deepEqual(reads(answers), reads(desktop.answers));
    assert.deepEqual(arrivals(answers), arrivals(desktop.answers));
    const taskList = await page.evaluate(() => atob(window.rovastel.readFile('/data/task.plist')));
    assert.equal(taskList, desktop.taskList);
    const coins = (await step(page, 'get int coins')).value;
    assert.ok(coins > 0, 'the ride earned no coins');
    await keepScreenshot(page, 'results');

    // A reload starts the game again from what IndexedDB holds.
    await page.reload();
    await page.evaluate(() => window.rovastel.ready);
    await step(page, 'wait-scene MainMenu 600');
    assert.equal((await step(page, 'get int coins')).value, coins);
    assert.equal((await step(page, 'get int avalhelemet')).value, 0);
    assert.equal(await page.evaluate(() => atob(window.rovastel.readFile('/data/task.plist'))), taskList);
  });
});

describe('saved progress', () => {
  const browser = withBrowser();

  test('a reload in the middle of a ride keeps what was bought before it', async () => {
    const page = await openGame(browser.browser, server.address, '?seed=4&fixed-dt');
    for (const line of ['wait-scene MainMenu 600', 'tap-tag 4/7', 'wait-scene Chosebike 60', 'wait 30',
      'tap-tag 2', 'wait-scene ExtraStuff 60', 'tap-tag 22', 'wait 1', 'tap-tag 20', 'wait 1',
      'wait-scene MainScene 120', 'autopilot on', 'wait 120']) {
      await step(page, line);
    }
    assert.equal((await step(page, 'stats')).bodies.active, true);
    await page.reload();
    await page.evaluate(() => window.rovastel.ready);
    await step(page, 'wait-scene MainMenu 600');
    // A new player has 100 coins and no helmet: the helmet bought took them all.
    assert.equal((await step(page, 'get int coins')).value, 0);
    assert.equal((await step(page, 'get int avalhelemet')).value, 1);
  });
});

describe('services', () => {
  const browser = withBrowser();

  // The menu's share button with the browser's share sheet stubbed (or absent, with the
  // clipboard stubbed): what the page was given, and the game's boxes.
  async function shareFromMenu(stub) {
    const context = await browser.browser.createBrowserContext();
    const page = await openGame(context, server.address, '?fixed-dt', (p) => p.evaluateOnNewDocument(stub));
    await step(page, 'wait-scene MainMenu 600');
    await step(page, 'tap-tag 12');
    await step(page, 'wait 2');
    const shared = await page.evaluate(() => window.sharedTexts);
    const boxes = (await step(page, 'messages')).messages;
    await context.close();
    return { shared, boxes };
  }

  test("a share goes to the browser's share sheet, with no box of the game's", async () => {
    const { shared, boxes } = await shareFromMenu(() => {
      window.sharedTexts = [];
      navigator.share = (data) => { window.sharedTexts.push(data.text); return Promise.resolve(); };
    });
    assert.equal(shared.length, 1);
    assert.match(shared[0], /Rovastel\. Can you get further\?$/);
    assert.deepEqual(boxes, []);
  });

  test('without a share sheet the clipboard takes it, and the box says so only once it has', async () => {
    for (const [accepts, said] of [[true, /^Copied to the clipboard:/], [false, /^The clipboard cannot be reached\./]]) {
      const { shared, boxes } = await shareFromMenu(new Function(`
        window.sharedTexts = [];
        Object.defineProperty(navigator, 'share', { value: undefined });
        Object.defineProperty(navigator, 'clipboard', { value: { writeText: (text) => {
          window.sharedTexts.push(text);
          return ${accepts} ? Promise.resolve() : Promise.reject(new Error('refused'));
        } } });`));
      assert.equal(shared.length, 1);
      assert.equal(boxes.length, 1, JSON.stringify(boxes));
      assert.equal(boxes[0].title, 'Share');
      assert.match(boxes[0].text, said);
    }
  });
});

describe('a phone', () => {
  const browser = withBrowser();

  // A phone held sideways: touch, the screen turned by 90 degrees.
  async function openPhone() {
    // A context of its own: a fresh install every time, whatever an earlier ride saved.
    const context = await browser.browser.createBrowserContext();
    return openGame(context, server.address, '?seed=2&fixed-dt', (p) =>
      p.emulate({
        viewport: { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true },
        userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile',
      }));
  }

  // Fingers down at design points: the page's canvas fills the screen, the design area shown
  // whole in it, so a design point maps to the canvas by the show-all scale.
  async function touch(page, type, points) {
    const box = await page.evaluate(() => {
      const c = document.getElementById('canvas').getBoundingClientRect();
      return { width: c.width, height: c.height };
    });
    const scale = Math.min(box.width / 1280, box.height / 720);
    const left = (box.width - 1280 * scale) / 2;
    const top = (box.height - 720 * scale) / 2;
    const touchPoints = points.map(([x, y], id) => ({ x: left + x * scale, y: top + (720 - y) * scale, id }));
    // The fingers down are the session's: one session for the page's whole ride.
    page.touchSession = page.touchSession || await page.createCDPSession();
    await page.touchSession.send('Input.dispatchTouchEvent', { type, touchPoints });
  }

  async function tilt(page, accX, accY) {
    await page.evaluate((x, y) => window.dispatchEvent(new DeviceMotionEvent('devicemotion', {
      accelerationIncludingGravity: { x, y, z: 0 },
    })), accX, accY);
  }

  test("the device's reaction to gravity turns into the game's tilt for each way the screen is turned", async () => {
    const page = await openPhone();
    const cases = [
      // accX, accY, screen angle, tilt in g (positive: the nose down)
      [0, -9.80665, 90, -1], [0, 9.80665, 90, 1], [0, 9.80665, 270, -1], [-9.80665, 0, 0, 1], [0, 0, 90, 0],
    ];
    for (const [x, y, angle, expected] of cases) {
      const got = await page.evaluate((a, b, c) => window.rovastel.tiltFromMotion(a, b, c), x, y, angle);
      assert.ok(Math.abs(got - expected) < 1e-9, `${x}, ${y} at ${angle}°: ${got}, not ${expected}`);
    }
  });

  // A ride played on the touch screen: the tutorial's tap, the throttle finger, a second finger
  // on the brake, then the phone tilted (accY along the device's long side, the screen turned
  // by 90 degrees) with the throttle held until the ride ends in a crash. Answers how far the
  // throttle took the bike and where and when the ride ended.
  async function rideByTouch(accY) {
    const page = await openPhone();
    for (const line of ['wait-scene MainMenu 600', 'tap-tag 4/7', 'wait-scene Chosebike 60', 'wait 30',
      'tap-tag 2', 'wait-scene ExtraStuff 60', 'tap-tag 20', 'wait 1', 'wait-scene MainScene 120']) {
      await step(page, line);
    }
    // The first ride's tutorial picture waits for a tap.
    await touch(page, 'touchStart', [[640, 360]]);
    await step(page, 'wait 2');
    await touch(page, 'touchEnd', []);
    await step(page, 'wait 30');
    const chassisX = async () => (await step(page, 'stats')).bodies.chassisX;

    // One finger on the right half is the throttle.
    const start = await chassisX();
    await touch(page, 'touchStart', [[1000, 300]]);
    await step(page, 'wait 120');
    const throttled = (await chassisX()) - start;
    // A second finger on the left half (the brake) joins it and lets go again.
    await touch(page, 'touchStart', [[1000, 300], [250, 300]]);
    await step(page, 'wait 20');
    await touch(page, 'touchMove', [[1000, 300]]);
    await step(page, 'wait 20');
    await keepScreenshot(page, 'ride-touch-' + accY.toFixed(0));

    await step(page, 'sounds');
    await tilt(page, 0, accY);
    let end = null;
    for (let i = 0; i < 40 && end === null; ++i) {
      await step(page, 'wait 15');
      const crash = (await step(page, 'sounds')).sounds.find((s) =>
        s.what === 'play-effect' && (s.file === 'crash2.mp3' || s.file === 'neckbreak.mp3'));
      if (crash) end = { frame: crash.frame, x: await chassisX() };
    }
    await touch(page, 'touchEnd', []);
    if (end) await step(page, 'wait-scene Achievement 600');
    await page.browserContext().close();
    return { throttled, end };
  }

  test('a ride is played to its end with two fingers and the tilt', async () => {
    const tilted = await rideByTouch(-9.80665);
    assert.ok(tilted.throttled > 3, `the throttle finger moved the bike ${tilted.throttled} m`);
    assert.ok(tilted.end, 'the tilted ride did not end in a crash');
    // The same ride (same seed, same fingers, fixed frames) with the phone held level: had the
    // tilt not reached the game, both would end at the same frame in the same place.
    const level = await rideByTouch(0);
    assert.equal(level.throttled, tilted.throttled);
    assert.notDeepEqual(level.end, tilted.end);
  });

  test('the keyboard rides as on the desktop', async () => {
    // The bike stands at the start once the tutorial's picture is tapped away; only the key moves it.
    const page = await openGame(await browser.browser.createBrowserContext(), server.address, '?seed=3&fixed-dt');
    for (const line of ['wait-scene MainMenu 600', 'tap-tag 4/7', 'wait-scene Chosebike 60', 'wait 30',
      'tap-tag 2', 'wait-scene ExtraStuff 60', 'tap-tag 20', 'wait 1', 'wait-scene MainScene 120',
      'tap 640 360', 'wait 30']) {
      await step(page, line);
    }
    const before = (await step(page, 'stats')).bodies.chassisX;
    await page.keyboard.down('ArrowUp');
    await step(page, 'wait 1');
    await step(page, 'wait 120');
    await page.keyboard.up('ArrowUp');
    const after = (await step(page, 'stats')).bodies.chassisX;
    assert.ok(after - before > 3, `the Up key moved the bike ${after - before} m`);
  });
});
