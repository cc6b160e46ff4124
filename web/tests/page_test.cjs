// The page in a real browser: Debian's Chromium, headless, driven by
// Playwright. Every number the page shows is held to the vdw-thermo program
// itself, run here beside the browser.
//
//   VDW_PAGE_DIR      the built page
//   VDW_NODE_MODULES  where npm ci put playwright-core
//   VDW_REFERENCE     the native program, or empty for VDW_WASM_PROGRAM under Node
//   VDW_SHOTS_DIR     where the screenshots and figures go
//   VDW_CHROMIUM      the browser (default /usr/bin/chromium)
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');

const pageDir = process.env.VDW_PAGE_DIR;
const shotsDir = process.env.VDW_SHOTS_DIR;
const {chromium} = require(path.join(process.env.VDW_NODE_MODULES, 'playwright-core'));

// `vdw-thermo ARGS...`: {status, out, err}.
function program(...args) {
  const [command, first] = process.env.VDW_REFERENCE
    ? [process.env.VDW_REFERENCE, []]
    : [process.env.VDW_NODE, [process.env.VDW_WASM_PROGRAM]];
  const result = childProcess.spawnSync(command, [...first, ...args], {encoding: 'utf8'});
  return {status: result.status, out: result.stdout, err: result.stderr};
}

// The program's text as the page's tables show it: [name, value] for each
// "name value unit" line, [heading, ''] for the heading of a block
// ("saturated liquid").
function rows(text) {
  return text.split('\n').filter((l) => l !== '').map((l) => {
    const m = /^(\S+)\s+(\S.*?)\s*$/.exec(l);
    if (!m || m[1] === 'saturated' || m[1] === 'state') return [l, ''];
    return [m[1], m[1] === 'phase' ? m[2] : m[2].split(/\s+/)[0]];
  });
}

// The rows of a table of the page, as the same pairs.
async function tableRows(locator) {
  return locator.locator('tr').evaluateAll((trs) => trs.map((tr) =>
    [tr.cells[0].textContent, tr.cells[1] ? tr.cells[1].textContent : '']));
}

function serve(dir) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css'};
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(dir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const checks = [];
function check(name, body) {
  checks.push({name, body});
}

const figures = {};
const problems = [];  // console errors and page errors, from every page

async function openPage(context, url) {
  const page = await context.newPage();
  page.on('console', (m) => {
    if (m.type() === 'error' || m.type() === 'warning') problems.push(`${url}: ${m.type()}: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`${url}: ${e.message}`));
  await page.goto(url);
  await page.waitForSelector('body[data-ready=true]', {timeout: 15000});
  return page;
}

// The client pixel of the diagram's point (x, y), in its own quantities.
async function pixelOf(page, x, y) {
  return page.evaluate(([x, y]) => {
    const u = window.vdwPage.plot;
    const box = u.over.getBoundingClientRect();
    return [box.left + u.valToPos(x, 'x'), box.top + u.valToPos(y, 'y')];
  }, [x, y]);
}

async function showDiagram(page, diagram) {
  await page.click(`label:has(> input[name=diagram][value=${diagram}])`);
  await page.waitForSelector(`#plot[data-drawn=${diagram}]`);
}

async function main() {
  const server = await serve(pageDir);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vdw-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.VDW_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    viewport: {width: 1280, height: 900},
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  fs.mkdirSync(shotsDir, {recursive: true});
  try {
    await runChecks(base, context);
  } finally {
    await context.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

async function runChecks(base, context) {

  let page;
  check('the page loads and draws its first diagram within 1 s of navigation', async () => {
    page = await openPage(context, base);
    const ms = await page.evaluate(() => window.vdwPage.firstDiagramMs);
    figures.first_diagram_ms = Math.round(ms);
    figures.model_ready_ms = Math.round(await page.evaluate(() => window.vdwPage.moduleMs));
    assert.ok(ms <= 1000, `first diagram after ${ms} ms`);
  });

  // The state the program gives for the pointer's values (x, y) on each
  // diagram: the pair of the diagram's own quantities, every property of it.
  const json = (...args) => JSON.parse(program('state', ...args, '--format', 'json').out);
  const knownState = json('T=0.95', 'P=0.8');
  const pointerPair = {
    hs: (x, y) => [`h=${y}`, `s=${x}`],
    ph: (x, y) => [`P=${y}`, `h=${x}`],
    pv: (x, y) => [`P=${y}`, `V=${x}`],
    ts: (x, y) => [`T=${y}`, `s=${x}`],
    pt: (x, y) => [`T=${x}`, `P=${y}`],
  };
  const axes = {hs: ['s', 'h'], ph: ['h', 'P'], ts: ['s', 'T'], pv: ['V', 'P'], pt: ['T', 'P']};
  // On P-T a mixture is a point of the saturation curve, which no pixel
  // holds, and T=0.95 P=0.8 lies within a pixel of it.
  const every = ['hs', 'ph', 'ts', 'pv'];
  for (const [known, diagrams] of [[['T=0.95', 'P=0.8'], every], [['T=0.8', 'x=0.4'], every],
    [['T=1.2', 'P=1.5'], [...every, 'pt']], [['T=0.7', 'P=0.8'], ['pt']]]) {
    const state = json(...known);
    for (const diagram of diagrams) {
      check(`${diagram}: the readout at the pixel of ${known.join(' ')} is vdw-thermo state's`, async () => {
        await showDiagram(page, diagram);
        const [cx, cy] = await pixelOf(page, state[axes[diagram][0]], state[axes[diagram][1]]);
        await page.mouse.move(cx, cy);
        await page.waitForFunction(() => document.querySelectorAll('#readout tr').length > 1);
        const x = await page.locator('#pointer-at').getAttribute('data-x');
        const y = await page.locator('#pointer-at').getAttribute('data-y');
        const shown = await tableRows(page.locator('#readout'));
        const pair = pointerPair[diagram](x, y);
        const expected = program('state', ...pair);
        assert.equal(expected.status, 0, expected.err);
        assert.deepEqual(shown, rows(expected.out), pair.join(' '));
        // Every property, and a mixture's saturated liquid and vapour.
        const names = shown.map(([name]) => name);
        for (const name of ['u', 'g', 'a', 'Z', 'cv', 'cp', 'w', 'kappa_T', 'alpha_P', 'mu_JT', 'phi']) {
          assert.ok(names.includes(name), `no ${name}`);
        }
        assert.equal(names.includes('saturated vapour'), state.phase === 'two-phase');
        // A pixel away from the state at most; its own rows come first.
        const byName = new Map([...shown].reverse());
        assert.ok(Math.abs(Number(byName.get('T')) - state.T) < 0.02, `T ${byName.get('T')}`);
        assert.equal(byName.get('phase'), state.phase);
      });
    }
  }

  check('P-h and P-v draw pressure, and P-v volume, on logarithmic axes', async () => {
    for (const [diagram, scale, values] of [['ph', 'y', [0.1, 1, 10]], ['pv', 'y', [0.1, 1, 10]], ['pv', 'x', [0.5, 5, 50]]]) {
      await showDiagram(page, diagram);
      const at = await page.evaluate(([s, v]) => v.map((value) => window.vdwPage.plot.valToPos(value, s)), [scale, values]);
      assert.ok(Math.abs((at[1] - at[0]) - (at[2] - at[1])) < 0.5, `${diagram} ${scale}: ${at}`);
    }
  });

  check('the form places T=0.95 P=0.8 on Enter and shows s = 3.9635', async () => {
    await page.fill('#first', 'T=0.95');
    await page.fill('#second', 'P=0.8');
    await page.press('#second', 'Enter');
    await page.waitForSelector('#placed-state');
    const shown = await tableRows(page.locator('#placed-state'));
    assert.deepEqual(new Map(shown).get('s'), '3.9635');
    assert.deepEqual(shown, rows(program('state', 'T=0.95', 'P=0.8').out));
    assert.equal(await page.locator('#pins li').count(), 1);
  });

  check('the form places T=0.9 s=3, a pair of the library, and shows its state', async () => {
    await page.fill('#first', 'T=0.9');
    await page.fill('#second', 's=3');
    await page.press('#second', 'Enter');
    await page.waitForFunction(() => document.querySelectorAll('#pins li').length === 2);
    const expected = program('state', 'T=0.9', 's=3');
    assert.equal(expected.status, 0, expected.err);
    assert.deepEqual(await tableRows(page.locator('#placed-state')), rows(expected.out));
    assert.match(page.url(), /state=T=0\.9,s=3/);
    await page.click('#pins li:last-child button[aria-label]');
    await page.waitForFunction(() => document.querySelectorAll('#pins li').length === 1);
  });

  for (const pair of [['T=0.9', 'V=0.2'], ['T=0.9', 'x=2'], ['P=0.5', 'h=-40'], ['T=0.9', 'P=abc']]) {
    check(`${pair.join(' ')} shows the command line's reason`, async () => {
      await page.fill('#first', pair[0]);
      await page.fill('#second', pair[1]);
      await page.press('#second', 'Enter');
      const expected = program('state', ...pair);
      assert.notEqual(expected.status, 0);
      assert.equal(await page.locator('#state-error').textContent(), expected.err.split('\n')[0]);
      assert.equal(await page.locator('#pins li').count(), 1);
    });
  }

  check('an isentropic process line from T=0.95 P=0.8 to P=0.1, with its dh, ds, q and w', async () => {
    await page.fill('#first', 'T=0.7');
    await page.fill('#second', 'P=0.1');
    await page.press('#second', 'Enter');
    await page.waitForFunction(() => document.querySelectorAll('#pins li').length === 2);
    await page.selectOption('#process-kind', 'isentropic');
    await page.waitForFunction(() => document.querySelectorAll('#process tr').length === 5);
    const shown = new Map(await tableRows(page.locator('#process')));
    const end = JSON.parse(program('state', 'P=0.1', `s=${knownState.s}`, '--format', 'json').out);
    assert.equal(shown.get('Δh'), `${(end.h - knownState.h).toFixed(4)} R·Tc`);
    assert.equal(shown.get('Δs'), '0.0000 R');
    assert.equal(shown.get('heat q = ∫T ds'), '0.0000 R·Tc');
    // The work of an adiabatic process is the fall of u = h - ZC P v.
    const u = (s) => s.h - 0.375 * s.P * s.V;
    assert.equal(shown.get('work w = ∫P dv'), `${(u(knownState) - u(end)).toFixed(4)} R·Tc`);
    const drawn = await page.evaluate(() => window.vdwPage.plot.series.some((s) => s.label === 'process'));
    assert.ok(drawn, 'no process line on the diagram');
    assert.match(page.url(), /process=isentropic/);
  });

  check("the command line in the page writes the program's bytes", async () => {
    for (const args of [['chart', '--diagram', 'hs', '--output', '-'],
      ['chart', '--diagram', 'ts', '--cv', '2.5', '--isobars', '1e-3,0.5', '--output', '-'],
      ['table', '--from', '0.5', '--to', '0.8', '--step', '0.01'],
      ['state', 'h=1e-300', 's=3']]) {
      const inPage = await page.evaluate((a) => window.vdwPage.run(a), args);
      const expected = program(...args);
      assert.deepEqual({status: inPage.status, out: inPage.out, err: inPage.err},
        {status: expected.status, out: expected.out, err: expected.err}, args.join(' '));
    }
  });

  // The page's C library is musl, not glibc: where one of its functions
  // (exp, log, expm1, ...) rounds the other way, a saturation state differs in
  // its last bits, which the shortest form shows (1 row of these 991, by
  // 2.2e-16 relative at most, when this was written). Within 4 times 2^-52
  // relative, and no more. So too the spinodals of P-v. (P-T's liquid
  // spinodal, a difference of two terms near P = 0, spreads such a bit to
  // 2e-14 relative there: its curves are held by name, not by bits.)
  check("the page's saturation table and P-v diagram are the program's to the last bit or two", async () => {
    for (const args of [['table', '--from', '0.01', '--to', '1', '--step', '0.001', '--format', 'csv'],
      ['chart', '--diagram', 'pv', '--output', '-']]) {
      await sameToLastBits(args);
    }
  });

  async function sameToLastBits(args) {
    const inPage = (await page.evaluate((a) => window.vdwPage.run(a), args)).out.split('\n');
    const expected = program(...args).out.split('\n');
    assert.equal(inPage.length, expected.length);
    let differing = 0;
    inPage.forEach((line, i) => {
      if (line === expected[i]) return;
      ++differing;
      const a = line.split(',');
      const b = expected[i].split(',');
      a.forEach((field, k) => {
        const [u, v] = [Number(field), Number(b[k])];
        // The same double is written the same way.
        if (u === v) assert.equal(field, b[k], `line ${i + 1}`);
        assert.ok(Math.abs(u - v) <= 4 * Number.EPSILON * Math.abs(v), `line ${i + 1}: ${line} against ${expected[i]}`);
      });
    });
    const key = args[0] === 'table' ? 'table_rows_differing_in_last_bits' : `${args[2]}_chart_lines_differing_in_last_bits`;
    figures[key] = `${differing} of ${inPage.length - 2}`;
  }

  for (const diagram of ['hs', 'ts', 'ph', 'pv', 'pt']) {
    check(`${diagram}: the diagram renders, with the process line`, async () => {
      await showDiagram(page, diagram);
      await page.mouse.move(0, 0);
      const inked = await page.evaluate(() => {
        const canvas = document.querySelector('#plot canvas');
        const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        let dark = 0;
        let green = 0;
        for (let i = 0; i < pixels.length; i += 4) {
          if (pixels[i + 3] > 0 && pixels[i] + pixels[i + 1] + pixels[i + 2] < 600) ++dark;
          if (pixels[i] === 0x1e && pixels[i + 1] === 0x84 && pixels[i + 2] === 0x49) ++green;
        }
        return {dark, green};
      });
      assert.ok(inked.dark > 5000, `${inked.dark} pixels drawn`);
      assert.ok(inked.green > 50, `${inked.green} pixels of the process line`);
      await page.locator('.diagram-area').screenshot({path: path.join(shotsDir, `web-${diagram}.png`)});
    });
  }

  check("pt: the phase diagram draws the program's spinodals, inversion and Boyle curves and isochores", async () => {
    await showDiagram(page, 'pt');
    const labels = await page.evaluate(() => window.vdwPage.plot.series.map((s) => s.label));
    const expected = program('chart', '--diagram', 'pt', '--output', '-').out.split('\n')
      .filter((l) => l.startsWith('# ')).map((l) => l.slice(2));
    assert.deepEqual(labels.slice(1).filter((l) => l !== 'process'), expected);
    for (const name of ['spinodal liquid', 'spinodal vapour', 'inversion curve', 'Boyle curve', 'isochore V=2']) {
      assert.ok(labels.includes(name), `no ${name}`);
    }
  });

  check('isochores, isentropes and isenthalps of the form go to the program and the address', async () => {
    await page.fill('#isochores', '0.6,3');
    await page.fill('#isentropes', '2.5');
    await page.fill('#isenthalps', '1.5');
    await page.click('#settings-form button');
    await page.waitForFunction(() => window.vdwPage.plot.series.some((s) => s.label === 'isochore V=3'));
    assert.match(page.url(), /isochores=0\.6,3/);
    assert.match(page.url(), /isentropes=2\.5/);
    await showDiagram(page, 'ph');
    let labels = await page.evaluate(() => window.vdwPage.plot.series.map((s) => s.label));
    assert.ok(labels.includes('isentrope s=2.5'), labels.join());
    await showDiagram(page, 'ts');
    labels = await page.evaluate(() => window.vdwPage.plot.series.map((s) => s.label));
    assert.ok(labels.includes('isenthalp h=1.5') && labels.includes('isochore V=0.6'), labels.join());
    await page.fill('#isochores', '0.3');
    await page.click('#settings-form button');
    const refused = program('chart', '--diagram', 'ts', '--isochores', '0.3', '--output', '-');
    assert.equal(await page.locator('#settings-error').textContent(), refused.err.split('\n')[0]);
    for (const id of ['#isochores', '#isentropes', '#isenthalps']) await page.fill(id, '');
    await page.click('#settings-form button');
    assert.equal(await page.locator('#settings-error').textContent(), '');
  });

  check('the readout follows the pointer within one frame (16 ms)', async () => {
    await showDiagram(page, 'ts');
    const box = await page.locator('#plot .u-over').boundingBox();
    await page.evaluate(() => { window.vdwPage.readoutMs = []; });
    for (let i = 0; i < 120; ++i) {
      await page.mouse.move(box.x + box.width * (0.05 + 0.9 * (i / 119)),
        box.y + box.height * (0.5 + 0.4 * Math.sin(i / 9)));
    }
    const times = (await page.evaluate(() => window.vdwPage.readoutMs)).sort((a, b) => a - b);
    assert.ok(times.length >= 100, `${times.length} readouts for 120 moves`);
    figures.readout_ms_median = times[Math.floor(times.length / 2)];
    figures.readout_ms_p95 = times[Math.floor(times.length * 0.95)];
    figures.readout_ms_max = times[times.length - 1];
    assert.ok(figures.readout_ms_p95 <= 16, `95th percentile ${figures.readout_ms_p95} ms`);
  });

  check('the whole page, with a readout, two pinned states and their process', async () => {
    await showDiagram(page, 'ts');
    const [cx, cy] = await pixelOf(page, 5.2, 0.8);
    await page.mouse.move(cx, cy);
    await page.waitForFunction(() => document.querySelectorAll('#readout tr').length > 1);
    await page.screenshot({path: path.join(shotsDir, 'web-page.png'), fullPage: true});
  });

  check('?diagram=pv&state=T=0.9,V=2 opens P-v with that state pinned and shown', async () => {
    const linked = await openPage(context, base + '?diagram=pv&state=T=0.9,V=2');
    assert.equal(await linked.locator('#plot').getAttribute('data-drawn'), 'pv');
    assert.ok(await linked.isChecked('input[name=diagram][value=pv]'));
    assert.equal(await linked.locator('#pins li').count(), 1);
    assert.deepEqual(await tableRows(linked.locator('#placed-state')),
      rows(program('state', 'T=0.9', 'V=2').out));
    await linked.close();
  });

  check('?diagram=hs&state=T=0.95,P=0.8&cv=2.5: the fluid of the address, in the state and the readout', async () => {
    const linked = await openPage(context, base + '?diagram=hs&state=T=0.95,P=0.8&cv=2.5');
    assert.equal(await linked.inputValue('#cv'), '2.5');
    assert.deepEqual(await tableRows(linked.locator('#placed-state')),
      rows(program('state', 'T=0.95', 'P=0.8', '--cv', '2.5').out));
    const state = JSON.parse(program('state', 'T=0.95', 'P=0.8', '--cv', '2.5', '--format', 'json').out);
    const [cx, cy] = await pixelOf(linked, state.s, state.h);
    await linked.mouse.move(cx, cy);
    await linked.waitForFunction(() => document.querySelectorAll('#readout tr').length > 1);
    const x = await linked.locator('#pointer-at').getAttribute('data-x');
    const y = await linked.locator('#pointer-at').getAttribute('data-y');
    assert.deepEqual(await tableRows(linked.locator('#readout')),
      rows(program('state', `h=${y}`, `s=${x}`, '--cv', '2.5').out));
    await linked.close();
  });

  check('the diagram switch answers the keyboard', async () => {
    await showDiagram(page, 'hs');
    await page.focus('input[name=diagram][value=hs]');
    await page.keyboard.press('ArrowRight');
    await page.waitForSelector('#plot[data-drawn=ts]');
    assert.equal(await page.locator('#readout').getAttribute('aria-live'), 'polite');
    assert.match(page.url(), /diagram=ts/);
  });

  check('the arrow keys move the pointer over the diagram, and Enter pins its state', async () => {
    const pins = await page.locator('#pins li').count();
    await page.focus('#plot');
    await page.keyboard.press('ArrowRight');
    await page.waitForFunction(() => document.querySelectorAll('#readout tr').length > 1);
    const before = await page.locator('#pointer-at').getAttribute('data-x');
    await page.keyboard.press('Shift+ArrowRight');
    const after = await page.locator('#pointer-at').getAttribute('data-x');
    assert.ok(Number(after) > Number(before), `${before} to ${after}`);
    await page.keyboard.press('Enter');
    assert.equal(await page.locator('#pins li').count(), pins + 1);
    const readout = new Map(await tableRows(page.locator('#readout')));
    const placed = new Map(await tableRows(page.locator('#placed-state')));
    assert.equal(placed.get('T'), readout.get('T'));
  });

  check('a list the program refuses is refused in its words', async () => {
    await page.fill('#isotherms', '0.005');
    await page.click('#settings-form button');
    const expected = program('chart', '--diagram', 'ts', '--isotherms', '0.005', '--output', '-');
    assert.equal(await page.locator('#settings-error').textContent(), expected.err.split('\n')[0]);
    await page.fill('#isotherms', '0.8,0.9');
    await page.click('#settings-form button');
    assert.equal(await page.locator('#settings-error').textContent(), '');
    assert.match(page.url(), /isotherms=0\.8,0\.9/);
  });

  check('at phone width the page fits and keeps its form', async () => {
    const phone = await context.newPage();
    await phone.setViewportSize({width: 375, height: 740});
    phone.on('pageerror', (e) => problems.push(`phone: ${e.message}`));
    await phone.goto(base + '?diagram=ph&state=T=0.95,P=0.8');
    await phone.waitForSelector('body[data-ready=true]');
    const width = await phone.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(width <= 375, `the page is ${width} px wide`);
    assert.ok(await phone.isVisible('#first'));
    await phone.screenshot({path: path.join(shotsDir, 'web-phone.png'), fullPage: false});
    await phone.close();
  });

  check('the page opens from a file:// address', async () => {
    const local = await openPage(context, 'file://' + path.join(pageDir, 'index.html') + '?diagram=ph');
    assert.equal(await local.locator('#plot').getAttribute('data-drawn'), 'ph');
    await local.close();
  });

  check('no console error or warning on any page', async () => {
    assert.deepEqual(problems, []);
  });

  let failed = 0;
  for (const {name, body} of checks) {
    try {
      if (process.env.VDW_TRACE) console.log(`...  ${name}`);
      await body();
      console.log(`ok   ${name}`);
    } catch (error) {
      ++failed;
      console.log(`FAIL ${name}\n     ${String(error.stack || error).split('\n').slice(0, 6).join('\n     ')}`);
    }
  }

  const gzip = (file) => zlib.gzipSync(fs.readFileSync(path.join(pageDir, file)), {level: 9}).length;
  figures.gzip_bytes = {};
  for (const file of ['vdw.js', 'app.js', 'uPlot.iife.min.js', 'index.html', 'style.css', 'uPlot.min.css']) {
    figures.gzip_bytes[file] = gzip(file);
  }
  figures.bytes_vdw_js = fs.statSync(path.join(pageDir, 'vdw.js')).size;
  console.log(JSON.stringify(figures, null, 1));
  fs.writeFileSync(path.join(shotsDir, 'figures.json'), JSON.stringify(figures, null, 1) + '\n');

  console.log(failed === 0 ? `all ${checks.length} checks passed` : `${failed} of ${checks.length} checks failed`);
  process.exitCode = failed === 0 ? 0 : 1;
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
