// The cell grid: 80x25 spans painted from the program's cell words, and the cursor over them.
function makeGrid(screen, cursorEl, stage) {
  const COLS = 80, ROWS = 25;
  // The VGA palette, in the console's colour order.
  const PALETTE = ['#000000', '#0000AA', '#00AA00', '#00AAAA', '#AA0000', '#AA00AA', '#AA5500',
                   '#AAAAAA', '#555555', '#5555FF', '#55FF55', '#55FFFF', '#FF5555', '#FF55FF',
                   '#FFFF55', '#FFFFFF'];

  let rules = '';
  PALETTE.forEach((c, i) => {
    rules += '.f' + i + '{color:' + c + '}';
    if (i < 8) rules += '.b' + i + '{background-color:' + c + ';--b:' + c + '}';
  });
  document.head.appendChild(document.createElement('style')).textContent = rules;

  // The rows, built as one string: the quickest way to 2,000 elements. To a screen reader the grid
  // is a picture, named and described by the spoken line: its cells are hidden from it.
  const rowHtml = '<div aria-hidden="true">' + '<span class="f7 b0"> </span>'.repeat(COLS) + '</div>';
  screen.insertAdjacentHTML('afterbegin', rowHtml.repeat(ROWS));
  const cells = Array.from(screen.querySelectorAll('div > span'));
  const texts = cells.map((cell) => cell.firstChild);
  // Each attribute's class names, and each glyph's string, made once: a screen sets 2,000.
  const CLASSES = Array.from({length: 256}, (_, attr) =>
    'f' + (attr & 15) + ' b' + ((attr >> 4) & 7) + (attr & 128 ? ' k' : ''));
  const glyphs = new Map();
  const glyph = (code) => {
    let text = glyphs.get(code);
    if (text === undefined) glyphs.set(code, text = String.fromCodePoint(code));
    return text;
  };
  // What each cell shows now, as the program sends it: code point | attribute << 24, and
  // TAKES_TEXT where a tap leads to typing (web_device.h).
  const GLYPH = 0x1FFFFF, TAKES_TEXT = 0x800000;
  const BLANK = 0x07000020;
  const shown = new Uint32Array(COLS * ROWS).fill(BLANK);

  // As laid out: a border is a whole number of device pixels.
  const borderWidth = () => parseFloat(getComputedStyle(screen).borderLeftWidth) || 0;
  const grid = {
    COLS, ROWS, cells,
    paints: 0,
    show(data, column, row) {
      for (let i = 0; i < data.length; ++i) {
        const v = data[i], old = shown[i];
        if (v === old) continue;
        // The cell's own text node changed in place: cheaper to lay out than a new one.
        if ((v ^ old) & GLYPH) texts[i].data = glyph(v & GLYPH);
        if (v >>> 24 !== old >>> 24) cells[i].className = CLASSES[v >>> 24];
        shown[i] = v;
      }
      cursorEl.dataset.column = column;
      cursorEl.dataset.row = row;
      cursorEl.style.left = 'calc(var(--cw) * ' + (column - 1) + ')';
      cursorEl.style.top = 'calc(var(--ch) * ' + (row - 1) + ')';
      const at = (row - 1) * COLS + (column - 1);
      cursorEl.style.color = PALETTE[at >= 0 && at < shown.length ? (shown[at] >>> 24) & 15 : 7];
      ++grid.paints;
    },
    cursor(visible) { cursorEl.hidden = !visible; },
    // The program has left the full screen, as a terminal's is given back: the grid is blank.
    leave() {
      cursorEl.hidden = true;
      grid.show(new Uint32Array(COLS * ROWS).fill(BLANK), 1, 1);
      --grid.paints;
    },
    // Whether a tap on cell `i` (from 0) leads to typing, as the cell is shown now.
    takesText(i) { return (shown[i] & TAKES_TEXT) !== 0; },
    // The cell's width in CSS px, and where the cells start in the viewport.
    cellWidth: 0,
    origin() {
      const r = screen.getBoundingClientRect(), b = borderWidth();
      return {x: r.left + b, y: r.top + b};
    },
    // The cell under a point of the viewport, {column, row} from 1 and its index, or null off
    // the grid: from the grid's geometry, not from the element the browser's hit test picks.
    cellAt(x, y) {
      const o = grid.origin(), w = grid.cellWidth || cells[0].getBoundingClientRect().width;
      const column = Math.floor((x - o.x) / w), row = Math.floor((y - o.y) / (2 * w));
      if (!(column >= 0 && column < COLS && row >= 0 && row < ROWS)) return null;
      return {column: column + 1, row: row + 1, i: row * COLS + column};
    },
    // Cells of a whole number of device pixels, twice as high as wide, as large as the stage
    // lets them be, and the grid centred in it with its first cell on a device pixel: a
    // fractional size blurs the glyphs and seams the rows.
    fit() {
      const ratio = window.devicePixelRatio || 1;
      const box = stage.getBoundingClientRect();
      const border = 2 * borderWidth();  // both sides
      const w = Math.max(1, Math.floor(Math.min((box.width - border) * ratio / COLS,
                                                (box.height - border) * ratio / (2 * ROWS))));
      const cw = w / ratio;
      // To the nearest device pixel that layout, which counts in 64ths of a CSS pixel, can
      // place a box at exactly.
      const snap = (v) => {
        const near = Math.round(v * ratio);
        for (let d = 0; d <= 8; ++d) {
          for (const n of [near - d, near + d]) {
            const units = n / ratio * 64;
            if (Math.abs(units - Math.round(units)) < 1e-6) return Math.round(units) / 64;
          }
        }
        return near / ratio;
      };
      const left = snap(box.left + (box.width - COLS * cw - border) / 2 + border / 2) - border / 2 - box.left;
      const top = snap(box.top + (box.height - 2 * ROWS * cw - border) / 2 + border / 2) - border / 2 - box.top;
      grid.cellWidth = cw;
      screen.style.fontSize = 2 * cw + 'px';
      screen.style.marginLeft = left + 'px';
      screen.style.marginTop = top + 'px';
    },
    rowTexts: () => Array.from(screen.children).filter((r) => r.tagName === "DIV")
                         .map((r) => r.textContent),
  };
  return grid;
}
