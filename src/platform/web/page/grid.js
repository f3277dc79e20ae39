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
  const rowCells = '<span class="f7 b0"> </span>'.repeat(COLS) + '</div>';
  screen.insertAdjacentHTML('afterbegin', Array.from({length: ROWS}, (_, r) =>
    '<div aria-hidden="true" style="--r:' + r + '">' + rowCells).join(''));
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
      cursorEl.style.setProperty('--c', column - 1);
      cursorEl.style.setProperty('--r', row - 1);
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
    // fractional size blurs the glyphs and seams the rows. The rows are laid out at 8x16 px and
    // scaled (page.html). The box is laid out at a whole CSS pixel of the page and translated the
    // rest of the way: Chromium and Firefox paint a box with a transform or paint containment
    // that layout put at a fraction of a CSS pixel from its rounded place instead.
    fit() {
      const ratio = window.devicePixelRatio || 1;
      const box = stage.getBoundingClientRect(), b = borderWidth();
      const w = Math.max(1, Math.floor(Math.min((box.width - 2 * b) * ratio / COLS,
                                                (box.height - 2 * b) * ratio / (2 * ROWS))));
      const cw = w / ratio;
      grid.cellWidth = cw;
      const style = screen.style;
      style.setProperty('--k', w / (8 * ratio));
      style.setProperty('--cw', cw + 'px');
      style.setProperty('--ch', 2 * cw + 'px');
      // Not a 64th short of the rows, which the box clips.
      style.width = Math.ceil(COLS * cw * 64) / 64 + 'px';
      style.height = Math.ceil(2 * ROWS * cw * 64) / 64 + 'px';
      // On the page, so that a scroll of whole device pixels keeps it all where it was put.
      const stageAt = {x: box.left + window.scrollX, y: box.top + window.scrollY};
      const free = {x: box.width - COLS * cw - 2 * b, y: box.height - 2 * ROWS * cw - 2 * b};
      const shift = {};
      for (const a of ['x', 'y']) {
        // Where the first cell goes: centred, on a device pixel.
        const first = Math.round((stageAt[a] + free[a] / 2 + b) * ratio) / ratio;
        const whole = Math.floor(first - b);
        shift[a] = first - b - whole;
        style[a === 'x' ? 'marginLeft' : 'marginTop'] = whole - stageAt[a] + 'px';
      }
      style.transform = 'translate(' + shift.x + 'px, ' + shift.y + 'px)';
    },
    rowTexts: () => Array.from(screen.children).filter((r) => r.tagName === "DIV")
                         .map((r) => r.textContent),
  };
  return grid;
}
