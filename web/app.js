// The page: the diagram of `vdw-thermo chart --diagram`, the state under the
// pointer, states placed as `vdw-thermo state` places them, and a process
// between two of them. Everything a user types goes to the program's own
// command line (vdw.run), compiled into vdw.js with the model.
'use strict';

(function () {
  // Each diagram's quantities: horizontal, vertical, and which is on a
  // logarithmic axis (as in the program's gnuplot pictures).
  const DIAGRAMS = {
    hs: {x: 's', y: 'h', xlog: false, ylog: false, name: 'h-s'},
    ts: {x: 's', y: 'T', xlog: false, ylog: false, name: 'T-s'},
    ph: {x: 'h', y: 'P', xlog: false, ylog: true, name: 'P-h'},
    pv: {x: 'V', y: 'P', xlog: true, ylog: true, name: 'P-v'},
    // As the program's picture: the spinodals' pressures fall far below zero.
    pt: {x: 'T', y: 'P', xlog: false, ylog: false, name: 'P-T', xrange: [0, 7], yrange: [-3, 10]},
  };
  const AXIS_LABELS = {
    T: 'T (reduced)', P: 'P (reduced)', V: 'v (reduced)', h: 'h (R·Tc)', s: 's (R)',
  };
  const LISTS = ['isotherms', 'isobars', 'qualities', 'isochores', 'isentropes', 'isenthalps'];
  // The lists each diagram draws, which alone the program takes for it.
  const DRAWS = {
    hs: ['isotherms', 'isobars', 'qualities'],
    ts: ['isotherms', 'isobars', 'qualities', 'isochores', 'isenthalps'],
    ph: ['isotherms', 'isobars', 'qualities', 'isentropes'],
    pv: ['isotherms', 'isobars', 'qualities'],
    pt: ['isochores'],
  };
  const PROCESSES = ['isentropic', 'isenthalpic', 'isobaric', 'isothermal'];

  const $ = (id) => document.getElementById(id);
  const page = {
    moduleMs: null,        // from navigation to the model ready
    firstDiagramMs: null,  // from navigation to the first diagram drawn
    readoutMs: [],         // each pointer move's work: the state, the readout and its layout
    pointer: null,         // the diagram's values at the pointer, and its state
  };
  window.vdwPage = page;

  let vdw = null;
  let plot = null;
  const view = {
    diagram: 'hs', cv: '', isotherms: '', isobars: '', qualities: '',
    isochores: '', isentropes: '', isenthalps: '',
    states: [],  // pinned: {pair: ['T=0.95', 'P=0.8'], values: {...}, text}
    process: '', from: 1, to: 2,
  };
  let curves = [];  // of the diagram shown: {name, columns: {T: [...], ...}}
  let starting = true;  // the states of the address are placed before the first drawing
  let processLine = null;

  // The command line, run in the page: {status, out, err}.
  function run(args) {
    return vdw.run(args);
  }
  page.run = run;

  function fluidArgs() {
    return vdw.fluidCv && view.cv !== '' ? ['--cv', view.cv] : [];
  }

  // The first line of what the program wrote to standard error: its message.
  function message(result) {
    return result.err.split('\n')[0];
  }

  // ---- The URL: every setting, so that a view can be linked ----

  function readUrl() {
    const params = new URLSearchParams(window.location.search);
    const diagram = params.get('diagram');
    if (diagram && DIAGRAMS[diagram]) view.diagram = diagram;
    if (params.has('cv')) view.cv = params.get('cv');
    for (const list of LISTS) {
      if (params.has(list)) view[list] = params.get(list);
    }
    const placed = [];
    for (const state of params.getAll('state')) {
      const pair = state.split(',');
      if (pair.length === 2) placed.push(pair);
    }
    const process = params.get('process');
    if (process && PROCESSES.includes(process)) view.process = process;
    view.from = Number(params.get('from')) || 1;
    view.to = Number(params.get('to')) || 2;
    return placed;
  }

  function urlOfView() {
    const params = new URLSearchParams();
    params.set('diagram', view.diagram);
    if (view.cv !== '') params.set('cv', view.cv);
    for (const list of LISTS) {
      if (view[list] !== '') params.set(list, view[list]);
    }
    for (const state of view.states) params.append('state', state.pair.join(','));
    if (view.process) {
      params.set('process', view.process);
      params.set('from', String(view.from));
      params.set('to', String(view.to));
    }
    // Readable: the commas and equals signs of the pairs as typed.
    return '?' + params.toString().replace(/%2C/g, ',').replace(/%3D/g, '=');
  }

  function writeUrl() {
    const url = urlOfView();
    $('link').href = url;
    try {
      window.history.replaceState(null, '', url);
    } catch (error) {
      // A file:// page may not be allowed to change its address; the link keeps it.
    }
  }

  // ---- The diagram ----

  function parseDiagram(text) {
    const lines = text.split('\n');
    const names = lines[0].split(',');
    const result = [];
    let curve = null;
    for (let i = 1; i < lines.length; ++i) {
      const line = lines[i];
      if (line.startsWith('# ')) {
        curve = {name: line.slice(2), columns: {}};
        for (const name of names) curve.columns[name] = [];
        result.push(curve);
      } else if (curve && line !== '') {
        const fields = line.split(',');
        names.forEach((name, k) => {
          curve.columns[name].push(fields[k] === '' ? null : Number(fields[k]));
        });
      }
    }
    return result;
  }

  // A curve's look, from its name as the program writes it.
  function style(name) {
    if (name.startsWith('saturated')) return {stroke: '#111', width: 2.5};
    if (name.startsWith('quality')) return {stroke: '#8a8a8a', width: 1, dash: [4, 4]};
    if (name.startsWith('isotherm')) return {stroke: '#c0392b', width: 1.25};
    if (name.startsWith('isobar')) return {stroke: '#2471a3', width: 1.25};
    if (name.startsWith('loop')) return {stroke: '#d68910', width: 1.25};
    if (name.startsWith('tie line')) return {stroke: '#d68910', width: 1, dash: [6, 3]};
    if (name.startsWith('spinodal')) return {stroke: '#922b21', width: 1.5, dash: [2, 3]};
    if (name.startsWith('inversion')) return {stroke: '#5b2c6f', width: 1.5};
    if (name.startsWith('Boyle')) return {stroke: '#ca6f1e', width: 1.5};
    if (name.startsWith('isochore')) return {stroke: '#17a589', width: 1.25};
    if (name.startsWith('isentrope')) return {stroke: '#7d3c98', width: 1.25};
    if (name.startsWith('isenthalp')) return {stroke: '#a04000', width: 1.25};
    return {stroke: '#6c3483', width: 1.25};
  }

  // Values a logarithmic axis cannot show become gaps.
  function axisValues(values, logarithmic) {
    return logarithmic ? values.map((v) => (v !== null && v > 0 ? v : null)) : values;
  }

  function seriesData(columns, d) {
    return [axisValues(columns[d.x], d.xlog), axisValues(columns[d.y], d.ylog)];
  }

  function plotSize() {
    const width = Math.max(280, $('plot').clientWidth);
    const height = Math.round(Math.min(width * 0.8, Math.max(300, window.innerHeight * 0.72)));
    return {width, height};
  }

  function buildPlot() {
    const d = DIAGRAMS[view.diagram];
    const data = [null];
    const series = [{}];
    const facets = [{scale: 'x', auto: true}, {scale: 'y', auto: true}];
    for (const curve of curves) {
      const look = style(curve.name);
      const single = curve.name === 'critical point';
      series.push({
        label: curve.name, facets, stroke: look.stroke, width: look.width, dash: look.dash,
        paths: single ? () => null : uPlot.paths.linear(),
        points: {show: single, size: 7, stroke: '#111', fill: '#111'},
      });
      data.push(seriesData(curve.columns, d));
    }
    if (processLine) {
      series.push({
        label: 'process', facets, stroke: '#1e8449', width: 3,
        paths: uPlot.paths.linear(), points: {show: false},
      });
      data.push(seriesData(processLine, d));
    }

    const {width, height} = plotSize();
    const options = {
      mode: 2,
      width,
      height,
      title: d.name + ' diagram',
      legend: {show: false},
      scales: {
        x: {time: false, distr: d.xlog ? 3 : 1, ...(d.xrange ? {auto: false, range: d.xrange} : {})},
        y: {distr: d.ylog ? 3 : 1, ...(d.yrange ? {auto: false, range: d.yrange} : {})},
      },
      axes: [{label: AXIS_LABELS[d.x]}, {label: AXIS_LABELS[d.y]}],
      cursor: {
        // The nearest point of each curve is of no use here, and costs a
        // search of every curve at every move.
        dataIdx: () => null,
        points: {show: false},
        drag: {x: false, y: false, setScale: false},
      },
      series,
      hooks: {
        setCursor: [showPointer],
        draw: [labelLines, markPoints, firstDrawn],
      },
    };
    if (plot) plot.destroy();
    $('plot').textContent = '';
    plot = new uPlot(options, data, $("plot"));
    page.plot = plot;
    // Before uPlot's own listener: the page's work for a move starts here.
    plot.over.addEventListener('mousemove', () => {
      page.moveTime = performance.now();
    }, true);
    plot.over.addEventListener('click', pinPointer);
  }

  // The diagram from the keyboard: the arrows move the pointer (with Shift,
  // ten times as far), Enter pins the state under it.
  function onPlotKey(event) {
    if (!plot) return;
    const step = event.shiftKey ? 20 : 2;
    const moves = {ArrowLeft: [-step, 0], ArrowRight: [step, 0], ArrowUp: [0, -step], ArrowDown: [0, step]};
    if (event.key === 'Enter') {
      pinPointer();
    } else if (moves[event.key]) {
      const width = plot.over.clientWidth;
      const height = plot.over.clientHeight;
      const left = plot.cursor.left >= 0 ? plot.cursor.left : width / 2;
      const top = plot.cursor.top >= 0 ? plot.cursor.top : height / 2;
      plot.setCursor({
        left: Math.min(width - 1, Math.max(0, left + moves[event.key][0])),
        top: Math.min(height - 1, Math.max(0, top + moves[event.key][1])),
      });
    } else {
      return;
    }
    event.preventDefault();
  }

  // The critical point, and each pinned state with its number. uPlot draws
  // no lone points in this mode.
  function markPoints(u) {
    const d = DIAGRAMS[view.diagram];
    const context = u.ctx;
    const ratio = window.devicePixelRatio || 1;
    const mark = (x, y, radius, fill, stroke) => {
      if (x === null || y === null || (d.xlog && x <= 0) || (d.ylog && y <= 0)) return null;
      const px = u.valToPos(x, 'x', true);
      const py = u.valToPos(y, 'y', true);
      context.beginPath();
      context.arc(px, py, radius * ratio, 0, 2 * Math.PI);
      context.fillStyle = fill;
      context.fill();
      context.lineWidth = 2 * ratio;
      context.strokeStyle = stroke;
      context.stroke();
      return [px, py];
    };
    context.save();
    u.series.forEach((series, i) => {
      if (series.label === 'critical point') mark(u.data[i][0][0], u.data[i][1][0], 3.5, '#111', '#111');
    });
    context.font = `bold ${12 * ratio}px system-ui, sans-serif`;
    context.textBaseline = 'bottom';
    view.states.forEach((state, i) => {
      const at = mark(state.values[d.x], state.values[d.y], 6, '#a3e4d7', '#117a65');
      if (at) {
        context.fillStyle = '#0b5345';
        context.fillText(String(i + 1), at[0] + 7 * ratio, at[1] - 4 * ratio);
      }
    });
    context.restore();
  }

  // Each isoline's name at its last point inside the plot, where no other
  // name is already.
  function labelLines(u) {
    const context = u.ctx;
    const ratio = window.devicePixelRatio || 1;
    context.save();
    context.font = `${11 * ratio}px system-ui, sans-serif`;
    context.textAlign = 'right';
    context.textBaseline = 'bottom';
    const {left, top, width, height} = u.bbox;
    const placed = [];
    const free = (x, y, w, h) => placed.every((b) =>
      x + w <= b[0] || b[0] + b[2] <= x || y + h <= b[1] || b[1] + b[3] <= y);
    for (let i = 1; i < u.series.length; ++i) {
      const name = u.series[i].label || '';
      const label = /^(isotherm|isobar|quality|isochore|isentrope|isenthalp) /.test(name)
        ? name.slice(name.indexOf(' ') + 1) : null;
      if (!label) continue;
      const [xs, ys] = u.data[i];
      // Quality lines meet at the critical point: each is named at its cold end.
      const order = name.startsWith('quality') ? [...xs.keys()] : [...xs.keys()].reverse();
      for (const k of order) {
        if (xs[k] === null || ys[k] === null) continue;
        const x = u.valToPos(xs[k], 'x', true);
        const y = u.valToPos(ys[k], 'y', true);
        if (x >= left && x <= left + width && y >= top && y <= top + height) {
          const tx = Math.max(left + 40 * ratio, x - 2 * ratio);
          const ty = Math.max(top + 12 * ratio, y - 2 * ratio);
          const w = context.measureText(label).width;
          const h = 12 * ratio;
          if (free(tx - w, ty - h, w, h)) {
            placed.push([tx - w, ty - h, w, h]);
            context.fillStyle = u.series[i]._stroke || '#333';
            context.fillText(label, tx, ty);
          }
          break;
        }
      }
    }
    context.restore();
  }

  function firstDrawn() {
    if (page.firstDiagramMs === null) page.firstDiagramMs = performance.now();
    $('plot').dataset.drawn = view.diagram;
  }

  function drawDiagram() {
    const args = ['chart', '--diagram', view.diagram, '--output', '-', ...fluidArgs()];
    for (const list of DRAWS[view.diagram]) {
      if (view[list] !== '') args.push('--' + list, view[list]);
    }
    const result = run(args);
    if (result.status !== 0) {
      $('settings-error').textContent = message(result);
      return false;
    }
    $('settings-error').textContent = '';
    curves = parseDiagram(result.out);
    buildPlot();
    return true;
  }

  // ---- The readout under the pointer ----

  // The state's text as a table: a row of name, value and unit for each
  // line of a property, and a heading for each block the program heads
  // ("saturated liquid", "state 2 of 2"), whose rows are named after it
  // ("saturated liquid: T").
  function fillTable(table, text) {
    table.textContent = '';
    let block = '';
    for (const line of text.split('\n')) {
      if (line === '') continue;
      const match = /^(T|P|V|u|h|s|g|a|Z|cv|cp|w|kappa_T|alpha_P|mu_JT|phi|x|phase)\s+(\S.*?)\s*$/.exec(line);
      const row = table.insertRow();
      const head = document.createElement('th');
      if (!match) {
        block = line;
        head.colSpan = 3;
        head.scope = 'colgroup';
        head.className = 'block';
        head.textContent = line;
        row.appendChild(head);
        continue;
      }
      row.dataset.name = block && !block.startsWith('state 1 ') ? `${block}: ${match[1]}` : match[1];
      head.scope = 'row';
      head.textContent = match[1];
      row.appendChild(head);
      // A phase's name may have a space; a number has its unit after one.
      const [value, unit] = match[1] === 'phase' ? [match[2], ''] : match[2].split(/\s+/);
      row.insertCell().textContent = value;
      row.insertCell().textContent = unit || '';
    }
  }

  function showPointer(u) {
    const {left, top} = u.cursor;
    if (left === null || left < 0 || top === null || top < 0) return;
    const d = DIAGRAMS[view.diagram];
    const x = u.posToVal(left, 'x');
    const y = u.posToVal(top, 'y');
    const state = vdw.stateAt(view.diagram, x, y, cvValue());
    page.pointer = {diagram: view.diagram, x, y, state};
    const at = $('pointer-at');
    at.dataset.x = String(x);
    at.dataset.y = String(y);
    at.textContent = `${d.x} = ${x.toPrecision(6)}, ${d.y} = ${y.toPrecision(6)}`;
    if (state.problem !== undefined) {
      $('readout').textContent = '';
      const row = $('readout').insertRow();
      row.insertCell().textContent = 'no state of the model here';
    } else {
      fillTable($('readout'), state.text);
    }
    if (page.moveTime !== undefined) {
      // The readout's layout, which the frame would do anyway, counted too.
      void $('readout').offsetHeight;
      page.readoutMs.push(performance.now() - page.moveTime);
      page.moveTime = undefined;
    }
  }

  function pinPointer() {
    const pointer = page.pointer;
    if (!pointer || pointer.state.problem !== undefined) return;
    const {T, V} = pointer.state;
    placeState([`T=${T}`, `V=${V}`]);
  }

  // ---- States placed by the form, and pinned ----

  function cvValue() {
    const cv = Number(view.cv);
    return view.cv !== '' && Number.isFinite(cv) ? cv : 1.5;
  }

  // Places the state of a pair as `state` does: pins it and returns "", or
  // returns the program's message.
  function placeState(pair) {
    const json = run(['state', ...pair, '--format', 'json', ...fluidArgs()]);
    if (json.status !== 0) return message(json);
    const text = run(['state', ...pair, ...fluidArgs()]).out;
    // A pair with several states is pinned at its first, and shows them all.
    const values = JSON.parse(json.out);
    view.states.push({pair, values: Array.isArray(values) ? values[0] : values, text});
    showPlaced(view.states[view.states.length - 1]);
    refreshPins();
    return '';
  }

  function showPlaced(state) {
    const placed = $('placed');
    placed.textContent = '';
    const caption = document.createElement('p');
    caption.textContent = `State ${view.states.indexOf(state) + 1}: ${state.pair.join(', ')}`;
    const table = document.createElement('table');
    table.id = 'placed-state';
    fillTable(table, state.text);
    placed.append(caption, table);
  }

  function refreshPins() {
    const list = $('pins');
    list.textContent = '';
    view.states.forEach((state, i) => {
      const item = document.createElement('li');
      const show = document.createElement('button');
      show.type = 'button';
      show.className = 'link';
      show.textContent = `${state.pair.join(', ')} (${state.values.phase})`;
      show.addEventListener('click', () => showPlaced(state));
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.textContent = '×';
      remove.setAttribute('aria-label', `Remove state ${i + 1}`);
      remove.addEventListener('click', () => {
        view.states.splice(i, 1);
        refreshPins();
      });
      item.append(show, ' ', remove);
      list.appendChild(item);
    });
    for (const id of ['process-from', 'process-to']) {
      const select = $(id);
      select.textContent = '';
      view.states.forEach((state, i) => select.add(new Option(`state ${i + 1}`, String(i + 1))));
    }
    $('process-from').value = String(view.from);
    $('process-to').value = String(view.to);
    computeProcess();
    if (!starting) buildPlot();
    writeUrl();
  }

  // ---- The process between two pinned states ----

  function computeProcess() {
    processLine = null;
    $('process').textContent = '';
    $('process-error').textContent = '';
    $('process-note').textContent = '';
    const a = view.states[view.from - 1];
    const b = view.states[view.to - 1];
    if (!view.process) return;
    if (!a || !b || a === b) {
      $('process-note').textContent = 'Pin two states and choose them.';
      return;
    }
    const p = vdw.processLine(view.process, a.values.T, a.values.V, b.values.T, b.values.V, cvValue());
    if (p.problem !== undefined) {
      $('process-error').textContent = p.problem;
      return;
    }
    processLine = p;
    $('process-note').textContent = view.process === 'isobaric'
      ? `At state ${view.from}'s pressure, to state ${view.to}'s temperature.`
      : `From state ${view.from} to state ${view.to}'s pressure` +
        (view.process === 'isothermal' ? ", at state " + view.from + "'s temperature." : '.');
    const rows = [
      ['Δh', p.dh, 'R·Tc'], ['Δs', p.ds, 'R'], ['Δu', p.du, 'R·Tc'],
      ['heat q = ∫T ds', p.q, 'R·Tc'], ['work w = ∫P dv', p.w, 'R·Tc'],
    ];
    for (const [name, value, unit] of rows) {
      const row = $('process').insertRow();
      const head = document.createElement('th');
      head.scope = 'row';
      head.textContent = name;
      row.appendChild(head);
      row.insertCell().textContent = `${formatFixed(value)} ${unit}`;
    }
  }

  // Four decimals, with no sign on what rounds to zero, as the program prints h and s.
  function formatFixed(value) {
    const text = value.toFixed(4);
    return /^-0\.0+$/.test(text) ? text.slice(1) : text;
  }

  // ---- Wiring ----

  function wire() {
    for (const radio of document.querySelectorAll('input[name=diagram]')) {
      radio.checked = radio.value === view.diagram;
      radio.addEventListener('change', () => {
        view.diagram = radio.value;
        drawDiagram();
        writeUrl();
      });
    }
    $('plot').addEventListener('keydown', onPlotKey);
    $('state-form').addEventListener('submit', (event) => {
      event.preventDefault();
      const why = placeState([$('first').value.trim(), $('second').value.trim()]);
      $('state-error').textContent = why;
    });
    for (const id of ['process-kind', 'process-from', 'process-to']) {
      $(id).addEventListener('change', () => {
        view.process = $('process-kind').value;
        view.from = Number($('process-from').value) || 1;
        view.to = Number($('process-to').value) || 2;
        computeProcess();
        buildPlot();
        writeUrl();
      });
    }
    $('process-kind').value = view.process;
    $('cv').value = view.cv === '' ? '1.5' : view.cv;
    if (!vdw.fluidCv) {
      $('cv').disabled = true;
      $('cv').title = 'This build of the model has cv = 1.5 only';
    }
    for (const list of LISTS) $(list).value = view[list];
    $('settings-form').addEventListener('submit', (event) => {
      event.preventDefault();
      const before = {...view};
      view.cv = vdw.fluidCv && $('cv').value.trim() !== '1.5' ? $('cv').value.trim() : '';
      for (const list of LISTS) view[list] = $(list).value.replace(/\s+/g, '');
      if (!drawDiagram()) {
        Object.assign(view, before);
        return;
      }
      // Pinned states keep their pairs and take the new fluid.
      const pairs = view.states.map((s) => s.pair);
      view.states = [];
      for (const pair of pairs) placeState(pair);
      refreshPins();
    });
    let resizing = 0;
    window.addEventListener('resize', () => {
      cancelAnimationFrame(resizing);
      resizing = requestAnimationFrame(() => plot && plot.setSize(plotSize()));
    });
  }

  async function start() {
    vdw = await createVdw();
    page.moduleMs = performance.now();
    const placed = readUrl();
    wire();
    for (const pair of placed) {
      const why = placeState(pair);
      if (why) $('state-error').textContent = why;
    }
    computeProcess();
    if (!drawDiagram()) {
      // A list or cv in the address that the program refuses: the diagram's
      // own lines, of the fluid of old; a diagram it does not draw: h-s.
      for (const list of LISTS) view[list] = '';
      view.cv = '';
      $('cv').value = '1.5';
      if (!drawDiagram()) {
        view.diagram = 'hs';
        for (const radio of document.querySelectorAll('input[name=diagram]')) {
          radio.checked = radio.value === view.diagram;
        }
        drawDiagram();
      }
    }
    refreshPins();
    starting = false;
    document.body.dataset.ready = 'true';
  }

  start().catch((error) => {
    $('diagram-error').textContent = 'The model could not be started: ' + error;
    throw error;
  });
})();
