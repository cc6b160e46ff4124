// The page in a real browser: Debian's Chromium, headless, driven by
// Playwright. Every number the page shows is held to the vdw-thermo program
// itself, run here beside the browser, which prints the same library's
// states through its own code.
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

// The program's text of a state, as blocks of its lines: {heading, rows:
// [[name, value, unit]]}, the first block's heading "" ("saturated liquid"
// and "state 2 of 2" head the others). An infinity is the page's sign.
function blocks(text) {
  const result = [];
  let block = null;
  for (const line of text.split('\n')) {
    if (line === '') continue;
    const m = /^(T|P|V|u|h|s|g|a|Z|cv|cp|w|kappa_T|alpha_P|mu_JT|phi|x|phase)\s+(\S.*?)\s*$/.exec(line);
    if (!m || !block) {
      block = {heading: m ? '' : line, rows: []};
      result.push(block);
      if (!m) continue;
    }
    const [value, unit] = m[1] === 'phase' ? [m[2], ''] : m[2].split(/\s+/);
    block.rows.push([m[1], value === 'inf' ? '∞' : value, unit || '']);
  }
  return result;
}

// A states table of the page as the same blocks: a column each, headed as
// the page heads it, [name, value, unit] rows.
async function columns(locator) {
  return locator.evaluate((table) => {
    const heads = [...table.tHead.rows[0].cells].map((c) => c.textContent);
    const rows = [...table.tBodies[0].rows];
    const result = [];
    for (let k = 1; k < heads.length - 1; ++k) {
      result.push({heading: heads[k], rows: rows.map((r) => [r.cells[0].textContent,
        r.cells[k].textContent, r.cells[r.cells.length - 1].textContent])});
    }
    return result;
  });
}

// The program's blocks headed as the page heads its columns.
function asColumns(text, names = ['state', 'saturated liquid', 'saturated vapour']) {
  const found = blocks(text);
  return found.map((b, i) => ({heading: i === 0 ? names[0] : b.heading.startsWith('state ') ? b.heading
    : names[['', 'saturated liquid', 'saturated vapour'].indexOf(b.heading)], rows: b.rows}));
}

// The message the program gives for `state ARGS...`, without its name.
function reason(...args) {
  const result = program('state', ...args);
  assert.notEqual(result.status, 0, args.join(' '));
  return result.err.split('\n')[0].replace(/^vdw-thermo: /, '');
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

  // The page's lists are the library's tables, read through the module: a
  // field, diagram, list or process added there shows here, or this fails.
  // The fields and units are held to the program's own output too.
  check("the page's diagrams, lists, processes, fields and units are the library's tables", async () => {
    const tables = await page.evaluate(() => window.vdwPage.tables);
    const radios = await page.locator('input[name=diagram]').evaluateAll((r) => r.map((i) => i.value));
    assert.deepEqual(radios, tables.diagrams.map((d) => d.name));
    assert.ok(radios.includes('zp'), radios.join());
    const lists = await page.locator('#settings-form .list input').evaluateAll((r) => r.map((i) => i.id));
    assert.deepEqual(lists, ['cv', ...tables.lists.map((l) => l.name)]);
    const kinds = await page.locator('#process-kind option').evaluateAll((o) => o.map((i) => i.value));
    assert.deepEqual(kinds, ['', ...tables.processes.map((p) => p.name)]);
    const readout = await page.locator('#readout tbody tr').evaluateAll((rows) =>
      rows.map((r) => [r.cells[0].textContent, r.cells[r.cells.length - 1].textContent]));
    assert.deepEqual(readout, [...tables.fields.map((f) => [f.name, f.unit]), ['phase', '']]);
    const text = blocks(program('state', 'T=0.95', 'P=0.8').out)[0].rows;
    assert.deepEqual(readout, text.map(([name, , unit]) => [name, unit]));
    assert.equal(tables.letters, 'TPVuhsx');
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
    pt: (x, y) => [`P=${y}`, `T=${x}`],
  };
  const axes = {hs: ['s', 'h'], ph: ['h', 'P'], ts: ['s', 'T'], pv: ['V', 'P'], pt: ['T', 'P'], zp: ['P', 'Z']};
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
        await page.waitForFunction(() => document.querySelector('#readout tbody td').textContent !== '');
        const x = await page.locator('#pointer-at').getAttribute('data-x');
        const y = await page.locator('#pointer-at').getAttribute('data-y');
        const shown = await columns(page.locator('#readout'));
        const expected = program('state', ...pointerPair[diagram](x, y));
        assert.equal(expected.status, 0, expected.err);
        const want = blocks(expected.out);
        assert.equal(want.length, state.phase === 'two-phase' ? 3 : 1);
        // Always three columns: the state, and a mixture's saturated liquid and vapour.
        assert.deepEqual(shown.map((c) => c.heading), ['state', 'sat. liquid', 'sat. vapour']);
        for (let k = 0; k < 3; ++k) {
          const rows = want[k] ? want[k].rows : want[0].rows.map(([name, , unit]) => [name, '', unit]);
          assert.deepEqual(shown[k].rows, rows, `${diagram} column ${k}`);
        }
        assert.ok(Math.abs(Number(shown[0].rows[0][1]) - state.T) < 0.02, `T ${shown[0].rows[0][1]}`);
        assert.equal(shown[0].rows.at(-1)[1], state.phase);
      });
    }
  }

  check('the readout keeps its place and size over a mixture, and the form stays put', async () => {
    await showDiagram(page, 'ts');
    const box = async () => page.evaluate(() => {
      const r = document.getElementById('readout').getBoundingClientRect();
      const f = document.getElementById('state-form').getBoundingClientRect();
      return {height: r.height, width: r.width, form: f.top};
    });
    const vapour = json('T=0.95', 'P=0.5');
    const mixture = json('T=0.8', 'x=0.4');
    let [cx, cy] = await pixelOf(page, vapour.s, vapour.T);
    await page.mouse.move(cx, cy);
    const before = await box();
    [cx, cy] = await pixelOf(page, mixture.s, mixture.T);
    await page.mouse.move(cx, cy);
    await page.waitForFunction(() => document.querySelector('#readout tbody tr').cells[2].textContent !== '');
    const after = await box();
    assert.deepEqual(after, before);
  });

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
    const shown = await columns(page.locator('#placed-state'));
    assert.equal(new Map(shown[0].rows.map(([n, v]) => [n, v])).get('s'), '3.9635');
    assert.deepEqual(shown, asColumns(program('state', 'T=0.95', 'P=0.8').out));
    assert.equal(await page.locator('#pins li').count(), 1);
  });

  // Beside a mixture and a pair of two states: the lowest pressure as the
  // reasons print it, which the command line takes as the bound itself.
  check('the form places T=0.9 s=3, x=0.3 h=2 (a mixture) and T=0.02 P=7.17e-146 as the program does', async () => {
    for (const pair of [['T=0.9', 's=3'], ['h=2', 'x=0.3'], ['T=0.02', 'P=7.17e-146']]) {
      const pins = await page.locator('#pins li').count();
      await page.fill('#first', pair[0]);
      await page.fill('#second', pair[1]);
      await page.press('#second', 'Enter');
      await page.waitForFunction((n) => document.querySelectorAll('#pins li').length === n, pins + 1);
      const expected = program('state', ...pair);
      assert.equal(expected.status, 0, expected.err);
      assert.deepEqual(await columns(page.locator('#placed-state')), asColumns(expected.out), pair.join(' '));
      await page.click('#pins li:last-child button[aria-label]');
    }
    assert.match(page.url(), /state=T=0\.95,P=0\.8/);
  });

  // The library's reason, in the words the command line prints after its name.
  for (const pair of [['T=0.9', 'V=0.2'], ['T=0.9', 'x=2'], ['P=0.5', 'h=-40'], ['T=0.9', 'P=abc'],
    ['Q=1', 'T=0.9'], ['T=0.9', 'P=1e400']]) {
    check(`${pair.join(' ')} shows the command line's reason without its name`, async () => {
      await page.fill('#first', pair[0]);
      await page.fill('#second', pair[1]);
      await page.press('#second', 'Enter');
      assert.equal(await page.locator('#state-error').textContent(), reason(...pair));
      assert.equal(await page.locator('#pins li').count(), 1);
    });
  }

  check("'T = 0.9' is read, and 'T=0.9 P=0.5' in one field gets a helpful message", async () => {
    await page.fill('#first', 'T=0.9 P=0.5');
    await page.fill('#second', '');
    await page.press('#second', 'Enter');
    const why = await page.locator('#state-error').textContent();
    assert.match(why, /one NAME=VALUE in each field, as in T=0\.9 and P=0\.5/);
    assert.doesNotMatch(why, /vdw-thermo/);
    await page.fill('#first', ' T = 0.9 ');
    await page.fill('#second', 'P =0.5');
    await page.press('#second', 'Enter');
    assert.equal(await page.locator('#state-error').textContent(), '');
    assert.equal(await page.locator('#pins li').count(), 2);
    assert.deepEqual(await columns(page.locator('#placed-state')), asColumns(program('state', 'T=0.9', 'P=0.5').out));
    await page.click('#pins li:last-child button[aria-label]');
  });

  check('the branch field places a metastable state, as --branch does', async () => {
    for (const [branch, phase] of [['liquid', 'metastable liquid'], ['vapour', 'vapour']]) {
      await page.fill('#first', 'T=0.9');
      await page.fill('#second', 'P=0.5');
      await page.selectOption('#branch', branch);
      await page.press('#second', 'Enter');
      const expected = program('state', 'T=0.9', 'P=0.5', '--branch', branch);
      const shown = await columns(page.locator('#placed-state'));
      assert.deepEqual(shown, asColumns(expected.out));
      assert.equal(shown[0].rows.at(-1)[1], phase);
      assert.match(await page.locator('#pins li:last-child').textContent(), new RegExp(`${branch} branch`));
      assert.match(page.url(), new RegExp(`state=T=0\\.9,P=0\\.5,${branch}`));
      await page.click('#pins li:last-child button[aria-label]');
    }
    await page.fill('#first', 'P=0.5');
    await page.fill('#second', 'h=1');
    await page.press('#second', 'Enter');
    assert.match(await page.locator('#state-error').textContent(), /^no state with P=0\.5 and h=1: .+/);
    await page.selectOption('#branch', '');
  });

  check('an isentropic process line from T=0.95 P=0.8 to P=0.1, with its dh, ds, q and w', async () => {
    await page.fill('#first', 'T=0.7');
    await page.fill('#second', 'P=0.1');
    await page.press('#second', 'Enter');
    await page.waitForFunction(() => document.querySelectorAll('#pins li').length === 2);
    await page.selectOption('#process-kind', 'isentropic');
    await page.waitForFunction(() => document.querySelectorAll('#process tr').length === 5);
    const shown = new Map(await page.locator('#process tr').evaluateAll((rows) =>
      rows.map((r) => [r.dataset.name, `${r.cells[1].textContent} ${r.cells[2].textContent}`])));
    const end = JSON.parse(program('state', 'P=0.1', `s=${knownState.s}`, '--format', 'json').out);
    assert.equal(shown.get('dh'), `${(end.h - knownState.h).toFixed(4)} R*Tc`);
    assert.equal(shown.get('ds'), '0.0000 R');
    assert.equal(shown.get('q'), '0.0000 R*Tc');
    // The work of an adiabatic process is the fall of u = h - ZC P v.
    const u = (s) => s.h - 0.375 * s.P * s.V;
    assert.equal(shown.get('w'), `${(u(knownState) - u(end)).toFixed(4)} R*Tc`);
    const drawn = await page.evaluate(() => window.vdwPage.plot.series.some((s) => s.label === 'process'));
    assert.ok(drawn, 'no process line on the diagram');
    assert.match(page.url(), /process=isentropic/);
  });

  check('export: the pinned states and the process table as CSV', async () => {
    const read = async (button) => {
      const [file] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
      return fs.readFileSync(await file.path(), 'utf8');
    };
    const states = (await read('#export-states')).split('\n');
    const expected = ['T=0.95 P=0.8', 'T=0.7 P=0.1'].map((pair) =>
      program('state', ...pair.split(' '), '--format', 'csv').out.split('\n'));
    assert.equal(states[0], 'state,given,branch,' + expected[0][0]);
    // The same doubles, each written as the shortest form that reads back.
    const numbers = (line) => line.split(',').map((v) => (v === '' || isNaN(v) ? v : Number(v)));
    assert.deepEqual(numbers(states[1]), numbers('1,T=0.95 P=0.8,,' + expected[0][1]));
    assert.deepEqual(numbers(states[2]), numbers('2,T=0.7 P=0.1,,' + expected[1][1]));
    const balance = (await read('#export-process')).split('\n');
    assert.equal(balance[0], 'quantity,value,unit');
    const values = new Map(balance.slice(1, -1).map((l) => l.split(',')));
    assert.deepEqual([...values.keys()], ['du', 'dh', 'ds', 'q', 'w']);
    assert.ok(Math.abs(Number(values.get('q').split(',')[0])) < 1e-12, values.get('q'));
    const shownDh = await page.locator('#process tr[data-name=dh] td').first().textContent();
    assert.equal(Number(values.get('dh')).toFixed(4), shownDh);
  });

  // The page's curves are the library's, which the program writes too: to
  // the last bit or two, on every diagram, every curve by name in order.
  // The page's C library is musl, not glibc: where one of its functions
  // (exp, log, expm1, ...) rounds the other way, a saturation state differs
  // in its last bits. Within 4 times 2^-52 relative, and no more (P-T's
  // liquid spinodal, a difference of two terms near P = 0, spreads such a
  // bit to 2e-14 relative there: its curves are held by name, not by bits).
  check("every diagram's curves are the program's, by name, and P-v's to the last bit or two", async () => {
    const tables = await page.evaluate(() => window.vdwPage.tables);
    for (const d of tables.diagrams) {
      const text = program('chart', '--diagram', d.name, '--output', '-').out;
      const names = text.split('\n').filter((l) => l.startsWith('# ')).map((l) => l.slice(2));
      const inPage = await page.evaluate((name) => window.vdwPage.curvesOf(name), d.name);
      assert.deepEqual(inPage.map((c) => c.name), names, d.name);
      if (d.name !== 'pv') continue;
      const header = text.split('\n')[0].split(',');
      const lines = text.split('\n').filter((l) => l !== '' && !l.startsWith('#')).slice(1);
      const points = inPage.flatMap((c) => c.points);
      assert.equal(points.length, lines.length);
      let differing = 0;
      lines.forEach((line, i) => {
        const fields = line.split(',');
        header.forEach((name, k) => {
          const want = fields[k] === '' ? NaN : Number(fields[k]);
          const got = points[i][name];
          if (Object.is(got, want) || (Number.isNaN(got) && Number.isNaN(want))) return;
          ++differing;
          assert.ok(Math.abs(got - want) <= 4 * Number.EPSILON * Math.abs(want), `line ${i + 2} ${name}: ${got} against ${want}`);
        });
      });
      figures.pv_values_differing_in_last_bits = `${differing} of ${lines.length * header.length}`;
    }
  });

  for (const diagram of ['hs', 'ts', 'ph', 'pv', 'pt', 'zp']) {
    check(`${diagram}: the diagram renders with the process line, its axes named, every isoline labelled, no two labels overlapping`, async () => {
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
      // On P-T the path's two-phase stretch lies under the saturation
      // curve, and its ends under the pins: a few pixels show.
      const green = {pt: 10, zp: 0}[diagram] ?? 50;
      assert.ok(inked.green >= green, `${inked.green} pixels of the process line`);
      const seen = await page.evaluate(() => {
        const u = window.vdwPage.plot;
        const {left, top, width, height} = u.bbox;
        const ratio = window.devicePixelRatio || 1;
        const isoline = /^(isotherm|isobar|quality|isochore|isentrope|isenthalp) /;
        const inView = u.series.filter((s, i) => isoline.test(s.label || '') && u.data[i][0].some((x, k) =>
          x !== null && u.data[i][1][k] !== null && (() => {
            const px = u.valToPos(x, 'x', true);
            const py = u.valToPos(u.data[i][1][k], 'y', true);
            return px >= left && px <= left + width && py >= top && py <= top + height;
          })())).map((s) => s.label.replace(/^\S+ /, ''));
        void ratio;
        return {inView, labels: window.vdwPage.labels, axes: u.axes.map((a) => a.label),
          tables: window.vdwPage.tables.diagrams};
      });
      const d = seen.tables.find((t) => t.name === diagram);
      assert.deepEqual(seen.axes, [d.x.label, d.y.label]);
      const texts = seen.labels.map((l) => l.text);
      assert.ok(texts.includes('critical point'), texts.join());
      assert.deepEqual(texts.filter((t) => t !== 'critical point').sort(), seen.inView.sort());
      for (let i = 0; i < seen.labels.length; ++i) {
        for (let j = 0; j < i; ++j) {
          const [a, b] = [seen.labels[i].box, seen.labels[j].box];
          const apart = a[0] + a[2] <= b[0] || b[0] + b[2] <= a[0] || a[1] + a[3] <= b[1] || b[1] + b[3] <= a[1];
          assert.ok(apart, `${diagram}: '${seen.labels[i].text}' overlaps '${seen.labels[j].text}'`);
        }
      }
    });
  }

  check("P-T: the legend names every family of curves, the axes read T / Tc and P / Pc", async () => {
    await showDiagram(page, 'pt');
    const legend = await page.locator('#legend li').allTextContents();
    for (const name of ['saturation curve (liquid and vapour)', 'critical point', 'isochores (V)',
      'spinodals (liquid and vapour)', 'inversion curve', 'Boyle curve', 'process', 'pinned states']) {
      assert.ok(legend.includes(name), `no '${name}' in ${legend.join(' | ')}`);
    }
    const axes = await page.evaluate(() => window.vdwPage.plot.axes.map((a) => a.label));
    assert.deepEqual(axes, ['T / Tc', 'P / Pc']);
  });

  check('zoom with the wheel and the keys, pan by dragging, and reset to the whole diagram', async () => {
    await showDiagram(page, 'ts');
    const ranges = () => page.evaluate(() => ['x', 'y'].map((k) => [window.vdwPage.plot.scales[k].min, window.vdwPage.plot.scales[k].max]));
    const whole = await ranges();
    const box = await page.locator('#plot .u-over').boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.wheel(0, -300);
    await page.waitForFunction((w) => window.vdwPage.plot.scales.x.max - window.vdwPage.plot.scales.x.min < w, whole[0][1] - whole[0][0]);
    const zoomed = await ranges();
    assert.ok(zoomed[1][1] - zoomed[1][0] < whole[1][1] - whole[1][0], `${zoomed} within ${whole}`);
    const pins = await page.locator('#pins li').count();
    await page.mouse.down();
    await page.mouse.move(box.x + box.width / 2 + 80, box.y + box.height / 2 + 40, {steps: 5});
    await page.mouse.up();
    const panned = await ranges();
    assert.ok(panned[0][0] < zoomed[0][0] && panned[1][0] > zoomed[1][0], `${panned} from ${zoomed}`);
    assert.equal(await page.locator('#pins li').count(), pins, 'a drag pinned a state');
    assert.ok(await page.isEnabled('#zoom-reset'));
    await page.click('#zoom-reset');
    assert.deepEqual(await ranges(), whole);
    assert.ok(!(await page.isEnabled('#zoom-reset')));
    await page.focus('#plot');
    await page.keyboard.press('+');
    assert.notDeepEqual(await ranges(), whole);
    await page.keyboard.press('0');
    assert.deepEqual(await ranges(), whole);
    // No further out than the whole diagram.
    await page.mouse.move(box.x + box.width / 3, box.y + box.height / 3);
    await page.mouse.wheel(0, 300);
    await page.mouse.wheel(0, 300);
    assert.deepEqual(await ranges(), whole);
  });

  check('pins of a clicked point show 5 significant digits on one line with their ×', async () => {
    await showDiagram(page, 'ts');
    const [cx, cy] = await pixelOf(page, 4.4, 1.37);
    await page.mouse.click(cx, cy);
    await page.waitForFunction(() => document.querySelectorAll('#pins li').length === 3);
    const label = await page.locator('#pins li:last-child button.link').textContent();
    assert.match(label, /^T=\d\.\d{4}, V=\d\.\d{4} \(supercritical\)$/);
    const lines = await page.locator('#pins li:last-child').evaluate((li) =>
      li.getBoundingClientRect().height / parseFloat(getComputedStyle(li).lineHeight));
    assert.ok(lines < 1.6, `the pin takes ${lines} lines`);
    await page.click('#pins li:last-child button[aria-label]');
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

  check('the diagram stays in view while the settings are used', async () => {
    await page.locator('#settings-form button').scrollIntoViewIfNeeded();
    const scrolled = await page.evaluate(() => window.scrollY);
    const plotBox = await page.locator('#plot').boundingBox();
    assert.ok(scrolled > 0, 'the page did not scroll');
    assert.ok(plotBox.y >= 0 && plotBox.y + plotBox.height <= 900, `the diagram at ${plotBox.y}..${plotBox.y + plotBox.height}`);
    await page.evaluate(() => window.scrollTo(0, 0));
  });

  check('the whole page, with a readout, two pinned states and their process', async () => {
    await showDiagram(page, 'ts');
    const [cx, cy] = await pixelOf(page, 3.5, 0.8);
    await page.mouse.move(cx, cy);
    await page.screenshot({path: path.join(shotsDir, 'web-page.png'), fullPage: true});
  });

  check('?diagram=pv&state=T=0.9,V=2 opens P-v with that state pinned and shown', async () => {
    const linked = await openPage(context, base + '?diagram=pv&state=T=0.9,V=2');
    assert.equal(await linked.locator('#plot').getAttribute('data-drawn'), 'pv');
    assert.ok(await linked.isChecked('input[name=diagram][value=pv]'));
    assert.equal(await linked.locator('#pins li').count(), 1);
    assert.deepEqual(await columns(linked.locator('#placed-state')), asColumns(program('state', 'T=0.9', 'V=2').out));
    assert.ok(await linked.locator('#notice').isHidden());
    await linked.close();
  });

  check('?diagram=hs&state=T=0.95,P=0.8&cv=2.5: the fluid of the address, in the state and the readout', async () => {
    const linked = await openPage(context, base + '?diagram=hs&state=T=0.95,P=0.8&cv=2.5');
    assert.equal(await linked.inputValue('#cv'), '2.5');
    assert.deepEqual(await columns(linked.locator('#placed-state')),
      asColumns(program('state', 'T=0.95', 'P=0.8', '--cv', '2.5').out));
    const state = JSON.parse(program('state', 'T=0.95', 'P=0.8', '--cv', '2.5', '--format', 'json').out);
    const [cx, cy] = await pixelOf(linked, state.s, state.h);
    await linked.mouse.move(cx, cy);
    await linked.waitForFunction(() => document.querySelector('#readout tbody td').textContent !== '');
    const x = await linked.locator('#pointer-at').getAttribute('data-x');
    const y = await linked.locator('#pointer-at').getAttribute('data-y');
    assert.deepEqual((await columns(linked.locator('#readout')))[0].rows,
      blocks(program('state', `h=${y}`, `s=${x}`, '--cv', '2.5').out)[0].rows);
    await linked.close();
  });

  check('bad values of the address are named in a notice and left out of the link', async () => {
    const linked = await openPage(context, base +
      '?diagram=PH&cv=abc&state=T=0.9;P=0.5&state=T=0.9,V=0.2&isotherms=0.005,2&isobars=0.5&process=adiabatic&zoom=2');
    const notice = await linked.locator('#notice li').allTextContents();
    assert.deepEqual(notice, [
      "diagram 'PH': choose hs, ts, ph, pv, pt or zp",
      "cv 'abc': invalid heat capacity 'abc'",
      "isotherms '0.005,2': temperature 0.005 of the isotherms: T must be at least 0.01",
      "state 'T=0.9;P=0.5': write it as NAME=VALUE,NAME=VALUE, and if you like ,liquid or ,vapour",
      "process 'adiabatic': choose isentropic, isenthalpic, isobaric, isothermal, isochoric",
      "zoom '2': not a setting of this page; it takes diagram, cv, state, process, from, to, " +
        'isotherms, isobars, qualities, isochores, isentropes, isenthalps',
      `state 'T=0.9,V=0.2': ${reason('T=0.9', 'V=0.2')}`,
    ]);
    assert.ok(await linked.locator('#notice').isVisible());
    const url = new URL(linked.url());
    assert.equal(url.search, '?diagram=hs&isobars=0.5');
    assert.equal(await linked.locator('#plot').getAttribute('data-drawn'), 'hs');
    await linked.close();
  });

  check('?diagram=zp draws the compressibility chart: Z over P, its isotherms labelled', async () => {
    const linked = await openPage(context, base + '?diagram=zp&isotherms=0.9,1.5');
    assert.equal(await linked.locator('#plot').getAttribute('data-drawn'), 'zp');
    const seen = await linked.evaluate(() => ({axes: window.vdwPage.plot.axes.map((a) => a.label),
      labels: window.vdwPage.labels.map((l) => l.text),
      series: window.vdwPage.plot.series.map((s) => s.label)}));
    assert.deepEqual(seen.axes, ['P / Pc', 'Z']);
    assert.ok(seen.series.includes('isotherm T=0.9') && seen.series.includes('isotherm T=1.5'), seen.series.join());
    assert.deepEqual(seen.labels.filter((l) => l !== 'critical point').sort(), ['T=0.9', 'T=1.5']);
    // No pair is made of P and Z: the readout is the nearest curve's state.
    const state = json('T=1.5', 'P=2');
    const [cx, cy] = await pixelOf(linked, state.P, state.Z);
    await linked.mouse.move(cx + 3, cy + 3);
    await linked.waitForFunction(() => document.querySelector('#readout tbody td').textContent !== '');
    assert.match(await linked.locator('#pointer-at').textContent(), /on the isotherm T=1\.5$/);
    const rows = new Map((await columns(linked.locator('#readout')))[0].rows.map(([n, v]) => [n, v]));
    assert.equal(rows.get('T'), '1.5000');
    assert.equal(rows.get('phase'), 'supercritical');
    // Points lie as densely as the curve bends: the nearest may be a way along it.
    assert.ok(Math.abs(Number(rows.get('P')) - 2) < 0.3, rows.get('P'));
    await linked.mouse.move(cx + 60, cy - 150);
    assert.match(await linked.locator('#pointer-at').textContent(), /no state here \(.*point at a curve\)/);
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
    await page.waitForFunction(() => document.querySelector('#readout tbody td').textContent !== '');
    const before = await page.locator('#pointer-at').getAttribute('data-x');
    await page.keyboard.press('Shift+ArrowRight');
    const after = await page.locator('#pointer-at').getAttribute('data-x');
    assert.ok(Number(after) > Number(before), `${before} to ${after}`);
    await page.keyboard.press('Enter');
    assert.equal(await page.locator('#pins li').count(), pins + 1);
    const readout = (await columns(page.locator('#readout')))[0].rows;
    const placed = (await columns(page.locator('#placed-state')))[0].rows;
    assert.equal(placed[0][1], readout[0][1]);
  });

  check('isochores, isentropes and isenthalps of the form go to the diagram and the address', async () => {
    await page.fill('#isochores', '0.6, 3');
    await page.fill('#isentropes', '2.5');
    await page.fill('#isenthalps', '1.5');
    await page.click('#settings-form button');
    await showDiagram(page, 'pt');
    let labels = await page.evaluate(() => window.vdwPage.plot.series.map((s) => s.label));
    assert.ok(labels.includes('isochore V=3'), labels.join());
    assert.match(page.url(), /isochores=0\.6,3/);
    assert.match(page.url(), /isentropes=2\.5/);
    await showDiagram(page, 'ph');
    labels = await page.evaluate(() => window.vdwPage.plot.series.map((s) => s.label));
    assert.ok(labels.includes('isentrope s=2.5'), labels.join());
    await showDiagram(page, 'ts');
    labels = await page.evaluate(() => window.vdwPage.plot.series.map((s) => s.label));
    assert.ok(labels.includes('isenthalp h=1.5') && labels.includes('isochore V=0.6'), labels.join());
    for (const id of ['#isochores', '#isentropes', '#isenthalps']) await page.fill(id, '');
    await page.click('#settings-form button');
    assert.equal(await page.locator('#settings-error').textContent(), '');
  });

  check("a list or cv the library refuses is refused in its words, and the view kept", async () => {
    for (const [id, value, words] of [['#isotherms', '0.005', 'temperature 0.005 of the isotherms: T must be at least 0.01'],
      ['#isochores', '0.3', 'volume 0.3 of the isochores: V must exceed 1/3'],
      ['#cv', '-1', 'cv must be a positive number'], ['#isobars', '0.5;1', "invalid pressure '0.5;1'"]]) {
      const before = page.url();
      await page.fill(id, value);
      await page.click('#settings-form button');
      assert.equal(await page.locator('#settings-error').textContent(), words);
      assert.equal(page.url(), before);
      await page.fill(id, id === '#cv' ? '1.5' : '');
    }
    await page.fill('#isotherms', '0.8,0.9');
    await page.click('#settings-form button');
    assert.equal(await page.locator('#settings-error').textContent(), '');
    assert.match(page.url(), /isotherms=0\.8,0\.9/);
  });

  for (const [width, height] of [[375, 740], [768, 1024]]) {
    check(`at ${width} px the diagram comes first at full width, and the page fits`, async () => {
      const narrow = await context.newPage();
      await narrow.setViewportSize({width, height});
      narrow.on('pageerror', (e) => problems.push(`${width} px: ${e.message}`));
      await narrow.goto(base + '?diagram=ph&state=T=0.95,P=0.8');
      await narrow.waitForSelector('body[data-ready=true]');
      const layout = await narrow.evaluate(() => ({
        scroll: document.documentElement.scrollWidth,
        plot: document.getElementById('plot').getBoundingClientRect().toJSON(),
        readout: document.getElementById('readout').getBoundingClientRect().toJSON(),
      }));
      assert.ok(layout.scroll <= width, `the page is ${layout.scroll} px wide`);
      assert.ok(layout.plot.width >= width - 40, `the diagram is ${layout.plot.width} px wide`);
      assert.ok(layout.plot.bottom <= layout.readout.top, 'the readout comes before the diagram');
      assert.ok(layout.plot.top < height * 0.4, `the diagram starts at ${layout.plot.top} px`);
      assert.ok(await narrow.isVisible('#first'));
      await narrow.close();
    });
  }

  // The pictures of docs/images: each diagram at a desktop's and a phone's width.
  for (const [width, height] of [[1280, 900], [375, 740]]) {
    check(`screenshots of the six diagrams at ${width} px`, async () => {
      const shot = await context.newPage();
      await shot.setViewportSize({width, height});
      for (const diagram of ['hs', 'ts', 'ph', 'pv', 'pt', 'zp']) {
        await shot.goto(base + `?diagram=${diagram}&state=T=0.95,P=0.8&state=T=0.7,P=0.1&process=isentropic&from=1&to=2`);
        await shot.waitForSelector('body[data-ready=true]');
        await shot.locator('.diagram-area').screenshot({path: path.join(shotsDir, `web-${diagram}-${width}.png`)});
      }
      await shot.close();
    });
  }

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
