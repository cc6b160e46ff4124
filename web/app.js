// The page: a diagram of the fluid, the state under the pointer, states
// placed from two of their properties and pinned, and a process between two
// of them. Every fact it shows (fields, units, phases, pairs, diagrams,
// axes, lists, processes, reasons) comes from the model library through
// vdw.js; this file only lays them out.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const page = {
    moduleMs: null,        // from navigation to the model ready
    firstDiagramMs: null,  // from navigation to the first diagram drawn
    readoutMs: [],         // each pointer move's work: the state, the readout and its layout
    pointer: null,         // the diagram's values at the pointer, and its state
    labels: [],            // the isoline labels drawn: {text, box: [x, y, w, h]}, CSS pixels
    home: null,            // the diagram's whole range: {x: [min, max], y: [min, max]}
  };
  window.vdwPage = page;

  let vdw = null;
  let plot = null;
  // The library's tables, read once.
  let FIELDS = [];     // [{name, unit, meaning}]
  let DIAGRAMS = {};   // by name: {name, title, x, y, draws, lines}
  let LISTS = [];      // [{name, curve, quantity, valueName}]
  let PROCESSES = [];  // [{name, held, endsAt}]
  let LETTERS = '';    // the letters the pairs are made of, "TPVuhsx"

  const view = {
    diagram: 'hs', cv: '', lists: {},
    states: [],  // pinned: {given: [{letter, value, typed}, ...], branch, states: [...]}
    process: '', from: 1, to: 2,
  };
  let curves = [];      // of the diagram shown: {name, columns: {T: Float64Array, ...}}
  let processLine = null;
  let zoom = null;      // the range shown where it is not the whole: {x, y}
  let starting = true;  // the states of the address are placed before the first drawing

  // A view of the P-T diagram that shows the curves of interest: the liquid
  // spinodal falls without end into tension as T falls.
  const FIXED_RANGE = {pt: {x: [0, 7], y: [-3, 10]}};

  function cvValue() {
    return view.cv === '' ? 1.5 : Number(view.cv);
  }

  // ---- Numbers and what a user types ----

  const NUMBER = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;

  // {value} or {why}: a finite number in the command line's notation
  // ("0.6", "6e-1", "+0.6"), not "0x1", "inf" or "1e400".
  function readNumber(text) {
    if (!NUMBER.test(text)) return {why: ''};
    const value = Number(text);
    const digits = text.replace(/[eE].*$/, '');
    if (!Number.isFinite(value) || (value === 0 && /[1-9]/.test(digits))) {
      return {why: ': out of the range of a double'};
    }
    return {value: value + 0};
  }

  // "T, P, V, u, h, s or x".
  function listed(letters, last) {
    const names = [...letters];
    return names.slice(0, -1).join(', ') + ` ${last} ` + names[names.length - 1];
  }

  // One NAME=VALUE, spaces allowed around the '=': {letter, value, typed} or
  // {why}.
  function readGiven(typed) {
    const text = typed.trim();
    const parts = text.split('=');
    if (parts.length === 1) {
      return {why: `invalid property '${text}': write it as NAME=VALUE, as in T=0.9`};
    }
    const name = parts[0].trim();
    const number = parts.slice(1).join('=').trim();
    // Two pairs in one field: "T=0.9 P=0.5".
    const two = /^(\S+)\s+(\S+\s*=.*)$/.exec(number);
    if (parts.length > 2 && two) {
      return {why: `'${text}' holds two values: write one NAME=VALUE in each field, ` +
        `as in ${name}=${two[1]} and ${two[2].replace(/\s*=\s*/, '=')}`};
    }
    if (name.length !== 1 || !LETTERS.includes(name)) {
      return {why: `unknown property '${name}' in '${text}': choose ${listed(LETTERS, 'or')}`};
    }
    const read = readNumber(number);
    if (read.why !== undefined) {
      return {why: read.why === '' ? `invalid number '${number}' in '${text}'`
        : `number '${number}' in '${text}' is out of range`};
    }
    const value = name === 'P' ? vdw.typedPressure(read.value) : read.value;
    return {letter: name, value, typed: `${name}=${number}`};
  }

  // {value} or {why} for a cv as typed.
  function readCv(text) {
    const read = readNumber(text.trim());
    if (read.why !== undefined) return {why: `invalid heat capacity '${text}'${read.why}`};
    const why = vdw.checkCv(read.value);
    return why ? {why} : {value: read.value};
  }

  // {values} or {why} for a list of isolines as typed, "0.8, 0.9".
  function readList(list, text) {
    const values = [];
    for (const item of text.split(',')) {
      const read = readNumber(item.trim());
      if (read.why !== undefined) return {why: `invalid ${list.valueName} '${item.trim()}'${read.why}`};
      const why = vdw.checkListValue(list.name, read.value);
      if (why) return {why};
      values.push(read.value);
    }
    return {values};
  }

  // A list as the address and the form keep it: its values, comma-separated.
  function listText(text) {
    return text.split(',').map((v) => v.trim()).join(',');
  }

  // ---- Numbers as the page shows them ----

  // Energies, entropy and quality are measured from a reference or from
  // zero: one that rounds to zero shows no sign. The others are magnitudes,
  // tiny and huge ones in exponent form.
  const DIFFERENCES = new Set(['u', 'h', 's', 'g', 'a', 'x']);

  function formatValue(name, value) {
    if (Number.isNaN(value)) return '-';
    if (!Number.isFinite(value)) return value > 0 ? '∞' : '-∞';
    const size = Math.abs(value);
    if ((DIFFERENCES.has(name) && size < 1e6) || value === 0 || (size >= 0.01 && size < 1e6)) {
      const text = value.toFixed(4);
      return /^-0\.0+$/.test(text) ? text.slice(1) : text;
    }
    return value.toExponential(3).toUpperCase().replace(/E([+-])(\d)$/, 'E$10$2');
  }

  // Five significant digits, no trailing zeros: what a pin's label shows.
  function short(value) {
    return String(Number(value.toPrecision(5)));
  }

  // ---- The address: every setting, so that a view can be linked ----

  // Reads the address into the view. What cannot be used is named in the
  // notice and left out; returns the states to place: [{given, branch, typed}].
  function readUrl(notices) {
    const params = new URLSearchParams(window.location.search);
    const refuse = (name, value, why) => notices.push(`${name} '${value}': ${why}`);
    if (params.has('diagram')) {
      const name = params.get('diagram');
      if (DIAGRAMS[name]) {
        view.diagram = name;
      } else {
        refuse('diagram', name, `choose ${diagramNames()}`);
      }
    }
    if (params.has('cv')) {
      const read = readCv(params.get('cv'));
      if (read.why) refuse('cv', params.get('cv'), read.why);
      else view.cv = params.get('cv').trim();
    }
    for (const list of LISTS) {
      if (!params.has(list.name)) continue;
      const text = params.get(list.name);
      const read = readList(list, text);
      if (read.why) refuse(list.name, text, read.why);
      else view.lists[list.name] = listText(text);
    }
    const placed = [];
    for (const text of params.getAll('state')) {
      const parts = text.split(',');
      const branch = parts.length === 3 ? readBranch(parts[2]) : '';
      if (parts.length < 2 || parts.length > 3 || branch === null) {
        refuse('state', text, 'write it as NAME=VALUE,NAME=VALUE, and if you like ,liquid or ,vapour');
        continue;
      }
      const given = parts.slice(0, 2).map(readGiven);
      const wrong = given.find((g) => g.why);
      if (wrong) {
        refuse('state', text, wrong.why);
        continue;
      }
      placed.push({given, branch, text});
    }
    if (params.has('process')) {
      const name = params.get('process');
      if (PROCESSES.some((p) => p.name === name)) view.process = name;
      else refuse('process', name, `choose ${PROCESSES.map((p) => p.name).join(', ')}`);
    }
    const known = new Set(['diagram', 'cv', 'state', 'process', 'from', 'to', ...LISTS.map((l) => l.name)]);
    for (const [name, value] of params) {
      if (!known.has(name)) refuse(name, value, `not a setting of this page; it takes ${[...known].join(', ')}`);
    }
    for (const end of ['from', 'to']) {
      if (!params.has(end)) continue;
      const text = params.get(end);
      const number = Number(text);
      if (/^\d+$/.test(text) && number >= 1 && number <= placed.length) {
        view[end] = number;
      } else {
        refuse(end, text, `choose a pinned state, 1 to ${placed.length}`);
      }
    }
    return placed;
  }

  function diagramNames() {
    const names = Object.keys(DIAGRAMS);
    return names.slice(0, -1).join(', ') + ' or ' + names[names.length - 1];
  }

  // "" for the stable state, "liquid" or "vapour"; null for anything else.
  function readBranch(text) {
    const name = text.trim();
    if (name === '' || name === 'auto') return '';
    if (name === 'liquid') return 'liquid';
    if (name === 'vapour' || name === 'vapor') return 'vapour';
    return null;
  }

  function urlOfView() {
    const params = new URLSearchParams();
    params.set('diagram', view.diagram);
    if (view.cv !== '') params.set('cv', view.cv);
    for (const list of LISTS) {
      if (view.lists[list.name]) params.set(list.name, view.lists[list.name]);
    }
    for (const state of view.states) {
      const parts = state.given.map((g) => `${g.letter}=${g.text}`);
      if (state.branch) parts.push(state.branch);
      params.append('state', parts.join(','));
    }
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

  function showNotices(notices) {
    const notice = $('notice');
    notice.textContent = '';
    notice.hidden = notices.length === 0;
    if (notices.length === 0) return;
    const head = document.createElement('p');
    head.textContent = 'Not used from the address, and left out of the link:';
    const items = document.createElement('ul');
    for (const text of notices) {
      const item = document.createElement('li');
      item.textContent = text;
      items.appendChild(item);
    }
    const close = document.createElement('button');
    close.type = 'button';
    close.textContent = 'Dismiss';
    close.addEventListener('click', () => { notice.hidden = true; });
    notice.append(head, items, close);
  }

  // ---- The look of each family of curves, and the legend ----

  // A curve's family: its name without the value that tells it from the
  // others of its kind ("isotherm T=0.9" is an isotherm).
  function familyOf(name) {
    return name.replace(/ [A-Za-z_]+=\S+$/, '');
  }

  const LOOKS = {
    'saturated liquid': {stroke: '#111', width: 2.5, legend: 'saturation curve (liquid and vapour)'},
    'critical point': {stroke: '#111', width: 0, point: true},
    'quality': {stroke: '#7b7d7d', width: 1, dash: [4, 4]},
    'isotherm': {stroke: '#c0392b', width: 1.25},
    'isobar': {stroke: '#2471a3', width: 1.25},
    'isochore': {stroke: '#138d75', width: 1.25},
    'isentrope': {stroke: '#7d3c98', width: 1.25},
    'isenthalp': {stroke: '#b9770e', width: 1.25},
    'loop': {stroke: '#e67e22', width: 1.25, legend: 'van der Waals loops'},
    'tie line': {stroke: '#e67e22', width: 1, dash: [6, 3], legend: 'tie lines (equal areas)'},
    'spinodal liquid': {stroke: '#922b21', width: 1.5, dash: [2, 3], legend: 'spinodals (liquid and vapour)'},
    'inversion curve': {stroke: '#1f618d', width: 2, dash: [10, 4]},
    'Boyle curve': {stroke: '#6e2c00', width: 2, dash: [3, 2, 10, 2]},
    'process': {stroke: '#1e8449', width: 3},
  };
  LOOKS['saturated vapour'] = LOOKS['saturated liquid'];
  LOOKS['spinodal vapour'] = LOOKS['spinodal liquid'];

  function lookOf(family) {
    return LOOKS[family] || {stroke: '#566573', width: 1.25};
  }

  // What the legend calls a family: a list's name ("isotherms, T"), the
  // look's own word, or the family's name.
  function legendName(family) {
    const list = LISTS.find((l) => l.curve === family);
    if (list) return `${list.name} (${list.quantity})`;
    return lookOf(family).legend || family;
  }

  function drawLegend() {
    const legend = $('legend');
    legend.textContent = '';
    const shown = new Set();
    const families = curves.map((c) => familyOf(c.name));
    if (processLine) families.push('process');
    for (const family of families) {
      const look = lookOf(family);
      if (shown.has(look)) continue;
      shown.add(look);
      const item = document.createElement('li');
      const swatch = document.createElement('canvas');
      swatch.width = 28;
      swatch.height = 10;
      swatch.setAttribute('aria-hidden', 'true');
      const c = swatch.getContext('2d');
      c.strokeStyle = look.stroke;
      if (look.point) {
        c.fillStyle = look.stroke;
        c.beginPath();
        c.arc(14, 5, 3.5, 0, 2 * Math.PI);
        c.fill();
      } else {
        c.lineWidth = look.width;
        c.setLineDash(look.dash || []);
        c.beginPath();
        c.moveTo(0, 5);
        c.lineTo(28, 5);
        c.stroke();
      }
      item.append(swatch, legendName(family));
      legend.appendChild(item);
    }
    if (view.states.length > 0) {
      const item = document.createElement('li');
      const mark = document.createElement('span');
      mark.className = 'pin-mark';
      mark.setAttribute('aria-hidden', 'true');
      item.append(mark, 'pinned states');
      legend.appendChild(item);
    }
  }

  // ---- The diagram ----

  // Values a logarithmic axis cannot show become gaps.
  function axisValues(values, logarithmic) {
    const out = Array.from(values, (v) => (Number.isNaN(v) || (logarithmic && !(v > 0)) ? null : v));
    return out;
  }

  function seriesData(columns, d) {
    return [axisValues(columns[d.x.field], d.x.log), axisValues(columns[d.y.field], d.y.log)];
  }

  function plotSize() {
    const width = Math.max(280, $('plot').clientWidth);
    // Beside the panel, the diagram and its legend fit the window; above
    // it, most of the window; on a phone, about square.
    const room = window.innerWidth >= 1000 ? window.innerHeight - 260 : window.innerHeight * 0.62;
    const shape = window.innerWidth <= 600 ? 1.05 : 0.8;
    const height = Math.round(Math.min(width * shape, Math.max(260, room)));
    return {width, height};
  }

  // The range a scale shows: the zoomed one, else the diagram's whole range
  // (its fixed view, or the data with a margin), which reset returns to.
  function rangeOf(key) {
    return (u, min, max) => {
      if (zoom) return zoom[key];
      const d = DIAGRAMS[view.diagram];
      const fixed = FIXED_RANGE[view.diagram];
      let range;
      if (fixed) {
        range = fixed[key];
      } else if (min === null || max === null) {
        range = [0, 1];
      } else if (d[key].log) {
        range = [nice(min / 1.1, Math.floor), nice(max * 1.1, Math.ceil)];
      } else {
        const pad = (max - min) * 0.03 || 1;
        range = [min - pad, max + pad];
      }
      page.home = {...page.home, [key]: range};
      return range;
    };
  }

  // The nearest round number (1, 1.5, 2, 3, 4, 5 or 7 times a power of
  // ten) at or below (round = Math.floor) or above (Math.ceil) a positive
  // value: where a logarithmic axis begins and ends, so that its end ticks
  // read as round numbers.
  function nice(value, round) {
    const decade = Math.pow(10, Math.floor(Math.log10(value)));
    const steps = [1, 1.5, 2, 3, 4, 5, 7, 10];
    const scaled = value / decade;
    // A value on a round number stays there, whatever the rounding of the decade.
    const pick = round === Math.floor ? steps.filter((m) => m <= scaled * (1 + 1e-12)).pop()
      : steps.find((m) => m >= scaled * (1 - 1e-12));
    return pick === undefined ? value : pick * decade;
  }

  function buildPlot() {
    const d = DIAGRAMS[view.diagram];
    const data = [null];
    const series = [{}];
    const facets = [{scale: 'x', auto: true}, {scale: 'y', auto: true}];
    for (const curve of curves) {
      const look = lookOf(familyOf(curve.name));
      series.push({
        label: curve.name, facets, stroke: look.stroke, width: look.width, dash: look.dash,
        paths: look.point ? () => null : uPlot.paths.linear(),
        points: {show: false},
      });
      data.push(seriesData(curve.columns, d));
    }
    if (processLine) {
      const look = LOOKS.process;
      series.push({
        label: 'process', facets, stroke: look.stroke, width: look.width,
        paths: uPlot.paths.linear(), points: {show: false},
      });
      data.push(seriesData(processLine, d));
    }

    const {width, height} = plotSize();
    page.home = {};
    const options = {
      mode: 2,
      width,
      height,
      // On a phone the switch above names the diagram, and the room goes to it.
      title: window.innerWidth > 600 ? d.title : undefined,
      legend: {show: false},
      scales: {
        x: {time: false, auto: true, distr: d.x.log ? 3 : 1, range: rangeOf('x')},
        y: {auto: true, distr: d.y.log ? 3 : 1, range: rangeOf('y')},
      },
      axes: [{label: d.x.label}, {label: d.y.label}],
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
    plot = new uPlot(options, data, $('plot'));
    page.plot = plot;
    // Before uPlot's own listener: the page's work for a move starts here.
    plot.over.addEventListener('mousemove', () => {
      page.moveTime = performance.now();
    }, true);
    wirePanZoom(plot);
    drawLegend();
  }

  // ---- Zoom and pan ----

  // A scale's values in the space it is drawn in: log10 on a log axis.
  function forward(key, value) {
    return DIAGRAMS[view.diagram][key].log ? Math.log10(value) : value;
  }
  function backward(key, value) {
    return DIAGRAMS[view.diagram][key].log ? Math.pow(10, value) : value;
  }

  function shownRange(key) {
    return [plot.scales[key].min, plot.scales[key].max];
  }

  function showRange(next) {
    zoom = next;
    plot.batch(() => {
      for (const key of ['x', 'y']) {
        const [min, max] = next ? next[key] : page.home[key];
        plot.setScale(key, {min, max});
      }
    });
    $('zoom-reset').disabled = next === null;
  }

  // Zooms by `factor` (below 1: in) about the pixel (left, top) of the plot.
  function zoomAbout(factor, left, top) {
    const at = {x: plot.posToVal(left, 'x'), y: plot.posToVal(top, 'y')};
    const next = {};
    for (const key of ['x', 'y']) {
      const [min, max] = shownRange(key).map((v) => forward(key, v));
      const c = forward(key, at[key]);
      next[key] = [backward(key, c - (c - min) * factor), backward(key, c + (max - c) * factor)];
    }
    // Out no further than the whole diagram, and in no further than a
    // double's digits tell the ends apart.
    const span = (key, range) => forward(key, range[1]) - forward(key, range[0]);
    if (['x', 'y'].some((key) => span(key, next[key]) >= span(key, page.home[key]))) {
      showRange(null);
      return;
    }
    if (['x', 'y'].some((key) => span(key, next[key]) < 1e-9 * span(key, page.home[key]))) return;
    showRange(next);
  }

  // Moves the view by (dx, dy) pixels from `start`, the ranges it began with.
  function panBy(start, dx, dy) {
    const next = {};
    for (const [key, pixels, size] of [['x', -dx, plot.over.clientWidth], ['y', dy, plot.over.clientHeight]]) {
      const [min, max] = start[key].map((v) => forward(key, v));
      const shift = (max - min) * pixels / size;
      next[key] = [backward(key, min + shift), backward(key, max + shift)];
    }
    showRange(next);
  }

  function wirePanZoom(u) {
    if (zoom) showRange(zoom);
    $('zoom-reset').disabled = zoom === null;
    u.over.addEventListener('wheel', (event) => {
      event.preventDefault();
      zoomAbout(event.deltaY < 0 ? 0.8 : 1.25, event.offsetX, event.offsetY);
    }, {passive: false});
    let drag = null;
    u.over.addEventListener('pointerdown', (event) => {
      if (event.button !== 0) return;
      drag = {x: event.clientX, y: event.clientY, start: {x: shownRange('x'), y: shownRange('y')}, moved: false};
    });
    window.addEventListener('pointermove', (event) => {
      if (!drag) return;
      const dx = event.clientX - drag.x;
      const dy = event.clientY - drag.y;
      if (!drag.moved && Math.hypot(dx, dy) < 4) return;
      drag.moved = true;
      panBy(drag.start, dx, dy);
    });
    // A touch the browser takes for scrolling the page is no drag.
    window.addEventListener('pointercancel', () => { drag = null; });
    window.addEventListener('pointerup', () => {
      // A drag is a pan; a press and release where it began pins the state.
      if (drag && !drag.moved) pinPointer();
      drag = null;
    });
  }

  // The diagram from the keyboard: the arrows move the pointer (with Shift,
  // ten times as far), Enter pins the state under it, + and - zoom about
  // the pointer, 0 shows the whole diagram again.
  function onPlotKey(event) {
    if (!plot) return;
    const step = event.shiftKey ? 20 : 2;
    const moves = {ArrowLeft: [-step, 0], ArrowRight: [step, 0], ArrowUp: [0, -step], ArrowDown: [0, step]};
    const width = plot.over.clientWidth;
    const height = plot.over.clientHeight;
    const left = plot.cursor.left >= 0 ? plot.cursor.left : width / 2;
    const top = plot.cursor.top >= 0 ? plot.cursor.top : height / 2;
    if (event.key === 'Enter') {
      pinPointer();
    } else if (event.key === '+' || event.key === '=') {
      zoomAbout(0.8, left, top);
    } else if (event.key === '-') {
      zoomAbout(1.25, left, top);
    } else if (event.key === '0') {
      showRange(null);
    } else if (moves[event.key]) {
      plot.setCursor({
        left: Math.min(width - 1, Math.max(0, left + moves[event.key][0])),
        top: Math.min(height - 1, Math.max(0, top + moves[event.key][1])),
      });
    } else {
      return;
    }
    event.preventDefault();
  }

  // The critical point with its name, and each pinned state with its
  // number. uPlot draws no lone points in this mode.
  function markPoints(u) {
    const d = DIAGRAMS[view.diagram];
    const context = u.ctx;
    const ratio = window.devicePixelRatio || 1;
    const {left, top, width, height} = u.bbox;
    const mark = (x, y, radius, fill, stroke) => {
      if (Number.isNaN(x) || Number.isNaN(y) || (d.x.log && x <= 0) || (d.y.log && y <= 0)) return null;
      const px = u.valToPos(x, 'x', true);
      const py = u.valToPos(y, 'y', true);
      if (px < left || px > left + width || py < top || py > top + height) return null;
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
    context.beginPath();
    context.rect(left, top, width, height);
    context.clip();
    view.states.forEach((state, i) => {
      const values = state.states[0];
      const at = mark(values[d.x.field], values[d.y.field], 6, '#a3e4d7', '#117a65');
      if (at) {
        context.font = `bold ${12 * ratio}px system-ui, sans-serif`;
        context.textBaseline = 'bottom';
        haloText(context, String(i + 1), at[0] + 7 * ratio, at[1] - 4 * ratio, '#0b5345', ratio);
      }
    });
    context.restore();
  }

  // Text with a pale outline, readable over the lines it crosses.
  function haloText(context, text, x, y, color, ratio) {
    context.lineWidth = 3 * ratio;
    context.strokeStyle = 'rgba(253, 253, 251, 0.9)';
    context.strokeText(text, x, y);
    context.fillStyle = color;
    context.fillText(text, x, y);
  }

  // Each isoline's value, where no other label is: first at the line's end
  // inside the plot, then at points further along it, and where every
  // place is taken, where it overlaps least. The critical point's name is
  // placed first. No isoline in view goes without its label.
  function labelLines(u) {
    const context = u.ctx;
    const ratio = window.devicePixelRatio || 1;
    const {left, top, width, height} = u.bbox;
    const placed = [];
    page.labels = [];
    const overlap = (a) => placed.reduce((sum, b) => {
      const w = Math.min(a[0] + a[2], b[0] + b[2]) - Math.max(a[0], b[0]);
      const h = Math.min(a[1] + a[3], b[1] + b[3]) - Math.max(a[1], b[1]);
      return sum + (w > 0 && h > 0 ? w * h : 0);
    }, 0);
    const inside = (box) => box[0] >= left && box[1] >= top && box[0] + box[2] <= left + width &&
      box[1] + box[3] <= top + height;
    const put = (text, box, color, bold) => {
      placed.push(box);
      page.labels.push({text, box: box.map((v) => v / ratio)});
      context.font = `${bold ? 'bold ' : ''}${11 * ratio}px system-ui, sans-serif`;
      context.textAlign = 'left';
      context.textBaseline = 'top';
      haloText(context, text, box[0] + ratio, box[1] + ratio, color, ratio);
    };
    context.save();
    const h = 13 * ratio;
    // The places tried for a label whose anchor is at (x, y): above and
    // below it, to its left and to its right.
    const boxesAt = (x, y, w) => [[x - w - 2 * ratio, y - h], [x + 2 * ratio, y - h],
      [x - w - 2 * ratio, y + ratio], [x + 2 * ratio, y + ratio], [x - w / 2, y - h - 3 * ratio]]
      .map(([bx, by]) => [bx, by, w, h]);
    // The pins and their numbers, which markPoints draws over the labels.
    const d = DIAGRAMS[view.diagram];
    for (const state of view.states) {
      const x = state.states[0][d.x.field];
      const y = state.states[0][d.y.field];
      if (Number.isNaN(x) || Number.isNaN(y) || (d.x.log && x <= 0) || (d.y.log && y <= 0)) continue;
      const px = u.valToPos(x, 'x', true);
      const py = u.valToPos(y, 'y', true);
      placed.push([px - 8 * ratio, py - 20 * ratio, 26 * ratio, 28 * ratio]);
    }
    u.series.forEach((series, i) => {
      if (series.label !== 'critical point') return;
      const [xs, ys] = u.data[i];
      if (xs[0] === null || ys[0] === null) return;
      const x = u.valToPos(xs[0], 'x', true);
      const y = u.valToPos(ys[0], 'y', true);
      if (x < left || x > left + width || y < top || y > top + height) return;
      context.fillStyle = '#111';
      context.beginPath();
      context.arc(x, y, 4 * ratio, 0, 2 * Math.PI);
      context.fill();
      context.font = `bold ${11 * ratio}px system-ui, sans-serif`;
      const w = context.measureText('critical point').width + 2 * ratio;
      const boxes = boxesAt(x + 4 * ratio, y - 2 * ratio, w).filter(inside);
      // Clear of the pins where it can be; to the right and above unless a pin is there.
      const order = [boxes[1], ...boxes].filter(Boolean);
      const free = order.find((box) => overlap(box) === 0) || order[0];
      if (free) put('critical point', free, '#111', true);
    });
    context.font = `${11 * ratio}px system-ui, sans-serif`;
    for (let i = 1; i < u.series.length; ++i) {
      const name = u.series[i].label || '';
      const family = familyOf(name);
      if (!LISTS.some((l) => l.curve === family)) continue;
      const text = name.slice(family.length + 1);
      const [xs, ys] = u.data[i];
      const shown = [];
      for (let k = 0; k < xs.length; ++k) {
        if (xs[k] === null || ys[k] === null) continue;
        const x = u.valToPos(xs[k], 'x', true);
        const y = u.valToPos(ys[k], 'y', true);
        if (x >= left && x <= left + width && y >= top && y <= top + height) shown.push([x, y]);
      }
      if (shown.length === 0) continue;
      // Quality lines meet at the critical point: each is named from its cold
      // end. Other lines from their right-hand end, where a reader of a
      // textbook's figure looks for them.
      if (family === 'quality' ? shown[0][1] < shown[shown.length - 1][1]
        : shown[0][0] < shown[shown.length - 1][0]) {
        shown.reverse();
      }
      const w = context.measureText(text).width + 2 * ratio;
      let best = null;
      const steps = 24;
      for (let s = 0; s <= steps && !(best && best.cost === 0); ++s) {
        const [x, y] = shown[Math.min(shown.length - 1, Math.round((shown.length - 1) * s / steps))];
        for (const box of boxesAt(x, y, w)) {
          if (!inside(box)) continue;
          const cost = overlap(box);
          if (!best || cost < best.cost) best = {box, cost};
          if (cost === 0) break;
        }
      }
      if (best) put(text, best.box, u.series[i]._stroke || lookOf(family).stroke, false);
    }
    context.restore();
  }

  function firstDrawn() {
    if (page.firstDiagramMs === null) page.firstDiagramMs = performance.now();
    $('plot').dataset.drawn = view.diagram;
  }

  // The lines the diagram draws: the view's lists where it has them.
  function givenLines() {
    const given = {};
    for (const name of DIAGRAMS[view.diagram].draws) {
      if (view.lists[name]) given[name] = view.lists[name].split(',').map(Number);
    }
    return given;
  }

  function drawDiagram() {
    const result = vdw.diagram(view.diagram, cvValue(), givenLines());
    if (result.problem) {
      $('settings-error').textContent = result.problem;
      return false;
    }
    $('settings-error').textContent = '';
    curves = result.curves;
    $('diagram-name').textContent = DIAGRAMS[view.diagram].title;
    for (const list of LISTS) {
      const input = $(list.name);
      const d = DIAGRAMS[view.diagram];
      input.placeholder = d.lines[list.name] ? d.lines[list.name].join(',') : 'not drawn here';
      input.closest('.list').classList.toggle('unused', !d.draws.includes(list.name));
    }
    buildPlot();
    return true;
  }

  // ---- The states' tables ----

  // Fills `table` with a row per field of the states (and the phase), a
  // column per state: [{head, state}], state null for an empty column.
  function fillTable(table, columns) {
    table.textContent = '';
    const head = table.createTHead().insertRow();
    const corner = document.createElement('th');
    corner.scope = 'col';
    corner.textContent = '';
    head.appendChild(corner);
    for (const column of columns) {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = column.head;
      head.appendChild(th);
    }
    const unitHead = document.createElement('th');
    unitHead.scope = 'col';
    unitHead.textContent = 'unit';
    head.appendChild(unitHead);
    const body = table.createTBody();
    for (const field of [...FIELDS, {name: 'phase', unit: '', meaning: 'phase'}]) {
      const row = body.insertRow();
      row.dataset.name = field.name;
      const th = document.createElement('th');
      th.scope = 'row';
      th.textContent = field.name;
      th.title = field.meaning;
      row.appendChild(th);
      for (const column of columns) {
        const cell = row.insertCell();
        if (!column.state) continue;
        cell.textContent = field.name === 'phase' ? column.state.phase
          : formatValue(field.name, column.state[field.name]);
      }
      row.insertCell().textContent = field.unit;
    }
  }

  // The columns of a pinned state: each state the pair gives, a two-phase
  // one with its saturated liquid and vapour.
  function stateColumns(states) {
    const columns = [];
    states.forEach((state, i) => {
      columns.push({head: states.length > 1 ? `state ${i + 1} of ${states.length}` : 'state', state});
      if (state.liquid) {
        columns.push({head: 'saturated liquid', state: state.liquid});
        columns.push({head: 'saturated vapour', state: state.vapour});
      }
    });
    return columns;
  }

  // ---- The readout under the pointer ----

  // The state at the diagram's point (x, y), where its quantities are a
  // pair of the library: {states, problem}.
  function stateAt(u, left, top) {
    const d = DIAGRAMS[view.diagram];
    if (LETTERS.includes(d.x.field) && LETTERS.includes(d.y.field)) {
      return vdw.states(d.y.field, u.posToVal(top, 'y'), d.x.field, u.posToVal(left, 'x'), cvValue(), '');
    }
    return nearestPoint(u, left, top);
  }

  // Where the diagram's quantities are no pair (Z-P), the state of the
  // nearest point of a drawn curve, within reach of the pointer: every
  // point of a curve is a true state of the library's. Found again from its
  // T and V for a mixture's saturated phases.
  const REACH = 12;
  function nearestPoint(u, left, top) {
    const d = DIAGRAMS[view.diagram];
    let best = null;
    curves.forEach((curve, i) => {
      const [xs, ys] = u.data[i + 1];
      for (let k = 0; k < xs.length; ++k) {
        if (xs[k] === null || ys[k] === null) continue;
        const distance = Math.hypot(u.valToPos(xs[k], 'x') - left, u.valToPos(ys[k], 'y') - top);
        if (distance <= REACH && (!best || distance < best.distance)) best = {distance, curve, k};
      }
    });
    if (!best) {
      return {states: [], problem: `the library gives states from two of ${listed(LETTERS, 'and')}, ` +
        `not from ${d.x.field} and ${d.y.field}: point at a curve`};
    }
    const {T, V} = best.curve.columns;
    const found = vdw.states('T', T[best.k], 'V', V[best.k], cvValue(), '');
    found.on = best.curve.name;
    return found;
  }

  function showPointer(u) {
    const {left, top} = u.cursor;
    if (left === null || left < 0 || top === null || top < 0) return;
    const d = DIAGRAMS[view.diagram];
    const x = u.posToVal(left, 'x');
    const y = u.posToVal(top, 'y');
    const found = stateAt(u, left, top);
    const state = found.states[0] || null;
    page.pointer = {diagram: view.diagram, x, y, state};
    const at = $('pointer-at');
    at.dataset.x = String(x);
    at.dataset.y = String(y);
    at.textContent = `${d.x.field} = ${x.toPrecision(6)}, ${d.y.field} = ${y.toPrecision(6)}` +
      (state ? (found.on ? `: on the ${found.on}` : '') : `: no state here (${found.problem})`);
    // Always the same three columns, so that the readout keeps its height
    // and width whether or not the state is a mixture.
    fillTable($('readout'), [
      {head: 'state', state},
      {head: 'sat. liquid', state: state && state.liquid ? state.liquid : null},
      {head: 'sat. vapour', state: state && state.vapour ? state.vapour : null},
    ]);
    if (page.moveTime !== undefined) {
      // The readout's layout, which the frame would do anyway, counted too.
      void $('readout').offsetHeight;
      page.readoutMs.push(performance.now() - page.moveTime);
      page.moveTime = undefined;
    }
  }

  function pinPointer() {
    const pointer = page.pointer;
    if (!pointer || !pointer.state) return;
    const {T, V} = pointer.state;
    pin([{letter: 'T', value: T, text: String(T)}, {letter: 'V', value: V, text: String(V)}], '');
  }

  // ---- States placed by the form, and pinned ----

  // Pins the states that `given` (two {letter, value, text}) fixes on
  // `branch` and returns "", or returns why there are none, as the command
  // line words it after its name.
  function pin(given, branch) {
    const found = vdw.states(given[0].letter, given[0].value, given[1].letter, given[1].value,
      cvValue(), branch);
    if (found.states.length === 0) {
      const typed = given.map((g) => `${g.letter}=${g.text}`);
      return `no state with ${typed[0]} and ${typed[1]}: ${found.problem}`;
    }
    view.states.push({given, branch, states: found.states});
    showPlaced(view.states[view.states.length - 1]);
    refreshPins();
    return '';
  }

  // Places the pair of the form's fields, or says why it cannot.
  function placeTyped(first, second, branch) {
    const given = [first, second].map(readGiven);
    const wrong = given.find((g) => g.why);
    if (wrong) return wrong.why;
    if (given[0].letter === given[1].letter) return `${given[0].letter} is given twice`;
    return pin(given.map((g) => ({letter: g.letter, value: g.value, text: g.typed.slice(2)})), branch);
  }

  function pinLabel(state) {
    return state.given.map((g) => `${g.letter}=${short(g.value)}`).join(', ') +
      (state.branch ? `, ${state.branch} branch` : '');
  }

  function showPlaced(state) {
    const placed = $('placed');
    placed.textContent = '';
    const caption = document.createElement('p');
    caption.textContent = `State ${view.states.indexOf(state) + 1}: ${pinLabel(state)}`;
    const table = document.createElement('table');
    table.id = 'placed-state';
    table.className = 'states';
    fillTable(table, stateColumns(state.states));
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
      show.textContent = `${pinLabel(state)} (${state.states[0].phase})`;
      show.addEventListener('click', () => showPlaced(state));
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.className = 'remove';
      remove.textContent = '×';
      remove.setAttribute('aria-label', `Remove state ${i + 1}`);
      remove.addEventListener('click', () => {
        view.states.splice(i, 1);
        refreshPins();
      });
      item.append(show, remove);
      list.appendChild(item);
    });
    $('export-states').disabled = view.states.length === 0;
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

  const BALANCE = [
    ['du', 'Δu', 'u'], ['dh', 'Δh', 'h'], ['ds', 'Δs', 's'],
    ['q', 'heat q = ∫T ds', 'h'], ['w', 'work w = ∫P dv', 'h'],
  ];

  function unitOf(name) {
    return FIELDS.find((f) => f.name === name).unit;
  }

  function computeProcess() {
    processLine = null;
    $('process').textContent = '';
    $('process-error').textContent = '';
    $('process-note').textContent = '';
    $('export-process').disabled = true;
    const a = view.states[view.from - 1];
    const b = view.states[view.to - 1];
    if (!view.process) return;
    if (!a || !b || a === b) {
      $('process-note').textContent = 'Pin two states and choose them.';
      return;
    }
    const sa = a.states[0];
    const sb = b.states[0];
    const p = vdw.process(view.process, sa.T, sa.V, sb.T, sb.V, cvValue());
    if (p.problem) {
      $('process-error').textContent = p.problem;
      return;
    }
    processLine = p.columns;
    const kind = PROCESSES.find((k) => k.name === view.process);
    $('process-note').textContent =
      `From state ${view.from} at constant ${kind.held} to state ${view.to}'s ${kind.endsAt}.`;
    for (const [key, name, unitField] of BALANCE) {
      const row = $('process').insertRow();
      row.dataset.name = key;
      const head = document.createElement('th');
      head.scope = 'row';
      head.textContent = name;
      row.appendChild(head);
      row.insertCell().textContent = formatValue('u', p[key]);
      row.insertCell().textContent = unitOf(unitField);
    }
    page.process = p;
    $('export-process').disabled = false;
  }

  // ---- Export as CSV ----

  // A number as a file for other programs holds it: the shortest form that
  // reads back as the same double, empty for none.
  function csvNumber(value) {
    if (Number.isNaN(value)) return '';
    if (!Number.isFinite(value)) return value > 0 ? 'inf' : '-inf';
    return String(value);
  }

  function csvText(text) {
    return /[",\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
  }

  function pinnedCsv() {
    const lines = [['state', 'given', 'branch', ...FIELDS.map((f) => f.name), 'phase'].join(',')];
    view.states.forEach((pinned, i) => {
      const given = pinned.given.map((g) => `${g.letter}=${g.text}`).join(' ');
      for (const state of pinned.states) {
        lines.push([String(i + 1), csvText(given), pinned.branch,
          ...FIELDS.map((f) => csvNumber(state[f.name])), csvText(state.phase)].join(','));
      }
    });
    return lines.join('\n') + '\n';
  }

  function processCsv() {
    const p = page.process;
    const lines = ['quantity,value,unit'];
    for (const [key, , unitField] of BALANCE) lines.push(`${key},${csvNumber(p[key])},${unitOf(unitField)}`);
    return lines.join('\n') + '\n';
  }

  function download(name, text) {
    const url = URL.createObjectURL(new Blob([text], {type: 'text/csv'}));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  // ---- Wiring ----

  // The controls that come from the library's tables: the diagram switch,
  // the lists, the processes.
  function buildControls() {
    const switcher = $('diagram-switch');
    for (const d of Object.values(DIAGRAMS)) {
      const label = document.createElement('label');
      const radio = document.createElement('input');
      radio.type = 'radio';
      radio.name = 'diagram';
      radio.value = d.name;
      radio.checked = d.name === view.diagram;
      radio.addEventListener('change', () => {
        view.diagram = radio.value;
        zoom = null;
        drawDiagram();
        writeUrl();
      });
      label.title = d.title;
      label.append(radio, ` ${d.y.field}-${d.x.field}`);
      switcher.appendChild(label);
    }
    const form = $('settings-form');
    const button = form.querySelector('button');
    for (const list of LISTS) {
      const wrap = document.createElement('div');
      wrap.className = 'list';
      const label = document.createElement('label');
      label.htmlFor = list.name;
      const drawnOn = Object.values(DIAGRAMS).filter((d) => d.draws.includes(list.name))
        .map((d) => `${d.y.field}-${d.x.field}`).join(', ');
      label.innerHTML = '';
      label.append(`${list.name[0].toUpperCase()}${list.name.slice(1)}, ${list.quantity} `);
      const small = document.createElement('small');
      small.textContent = `(${drawnOn})`;
      label.appendChild(small);
      const input = document.createElement('input');
      input.id = list.name;
      input.type = 'text';
      input.spellcheck = false;
      input.value = view.lists[list.name] || '';
      wrap.append(label, input);
      form.insertBefore(wrap, button);
    }
    for (const kind of PROCESSES) $('process-kind').add(new Option(kind.name, kind.name));
  }

  function wire() {
    $('plot').addEventListener('keydown', onPlotKey);
    $('state-form').addEventListener('submit', (event) => {
      event.preventDefault();
      $('state-error').textContent = placeTyped($('first').value, $('second').value, $('branch').value);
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
    $('settings-form').addEventListener('submit', (event) => {
      event.preventDefault();
      const cvText = $('cv').value.trim();
      const cv = readCv(cvText);
      if (cv.why) {
        $('settings-error').textContent = cv.why;
        return;
      }
      const lists = {};
      for (const list of LISTS) {
        const text = $(list.name).value.trim();
        if (text === '') continue;
        const read = readList(list, text);
        if (read.why) {
          $('settings-error').textContent = read.why;
          return;
        }
        lists[list.name] = listText(text);
      }
      const before = {cv: view.cv, lists: view.lists};
      view.cv = cv.value === 1.5 ? '' : cvText;
      view.lists = lists;
      if (!drawDiagram()) {
        Object.assign(view, before);
        return;
      }
      // Pinned states keep their pairs and take the new fluid.
      const pinned = view.states;
      view.states = [];
      starting = true;
      for (const state of pinned) pin(state.given, state.branch);
      starting = false;
      refreshPins();
    });
    $('zoom-in').addEventListener('click', () => zoomAbout(0.8, plot.over.clientWidth / 2, plot.over.clientHeight / 2));
    $('zoom-out').addEventListener('click', () => zoomAbout(1.25, plot.over.clientWidth / 2, plot.over.clientHeight / 2));
    $('zoom-reset').addEventListener('click', () => showRange(null));
    $('export-states').addEventListener('click', () => download('vdw-pinned-states.csv', pinnedCsv()));
    $('export-process').addEventListener('click', () => download(`vdw-process-${view.process}.csv`, processCsv()));
    let resizing = 0;
    window.addEventListener('resize', () => {
      cancelAnimationFrame(resizing);
      resizing = requestAnimationFrame(() => plot && plot.setSize(plotSize()));
    });
  }

  function readTables() {
    FIELDS = vdw.fields();
    for (const d of vdw.diagrams()) DIAGRAMS[d.name] = d;
    LISTS = vdw.diagramLists();
    PROCESSES = vdw.processes();
    for (const pair of vdw.pairs()) {
      for (const letter of [pair.first, pair.second]) if (!LETTERS.includes(letter)) LETTERS += letter;
    }
    // Every point of a diagram's own curves, for the tests to hold to the program's.
    page.curvesOf = (name) => vdw.diagram(name, 1.5, {}).curves.map((c) => ({
      name: c.name,
      points: Array.from(c.columns.T, (_, k) => Object.fromEntries(FIELDS.map((f) => [f.name, c.columns[f.name][k]]))),
    }));
    page.tables = {fields: FIELDS, diagrams: Object.values(DIAGRAMS), lists: LISTS, processes: PROCESSES,
      letters: LETTERS, phases: vdw.phases()};
    $('letters').textContent = listed(LETTERS, 'and');
  }

  async function start() {
    vdw = await createVdw();
    page.moduleMs = performance.now();
    readTables();
    const notices = [];
    const placed = readUrl(notices);
    buildControls();
    wire();
    for (const state of placed) {
      const given = state.given.map((g) => ({letter: g.letter, value: g.value, text: g.typed.slice(2)}));
      const why = pin(given, state.branch);
      if (why) notices.push(`state '${state.text}': ${why}`);
    }
    if (view.from > view.states.length) view.from = 1;
    if (view.to > view.states.length) view.to = 2;
    drawDiagram();
    refreshPins();
    fillTable($('readout'), [{head: 'state'}, {head: 'sat. liquid'}, {head: 'sat. vapour'}]);
    showNotices(notices);
    starting = false;
    document.body.dataset.ready = 'true';
  }

  start().catch((error) => {
    $('diagram-error').textContent = 'The model could not be started: ' + error;
    throw error;
  });
})();
