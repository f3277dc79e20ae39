// Choosing and naming the files handed in: which are the game's saves, under which name each is
// taken, and the words for the rest. Nothing here has state.

// A save's name as the game writes it, or as a browser names a repeated download of it:
// "EOBDATA1 (1).SAV" (Chromium), "EOBDATA1(1).SAV" (Firefox), "EOBDATA1-1.SAV" (Safari); in any
// case.
const SAVE_NAME = /^eobdata([0-5])(?: ?\(\d+\)|-\d+)?\.sav$/i;

function describe(e) { return String((e && e.message) || e || 'no reason given'); }
function passedOver(name, why) { return 'Passed over “' + name + '”: ' + why; }

// The name a file handed in is known by in the run's folder: its last part. Null for a name no
// file can have there.
function usableName(name) {
  const last = String(name).split(/[\\/]/).pop();
  return last === '' || last === '.' || last === '..' || last.includes('\0') ? null : last;
}

// The entries the run can take, each under its usable name, once; a word in `notes` for the rest.
function usableEntries(candidates, notes) {
  const taken = new Set(), entries = [];
  for (const e of candidates) {
    const name = usableName(e.name);
    if (name === null) {
      notes.push(passedOver(e.name, 'not a name a file can have in the game\'s folder'));
    } else if (taken.has(name)) {
      notes.push(passedOver(e.name, 'a file of that name is already among them'));
    } else {
      taken.add(name);
      entries.push({...e, name});
    }
  }
  return entries;
}

// The files handed in, each save under its own name (EOBDATAn.SAV, so a store is offered as
// that); of several files for one save, the most recently modified, with a word in `chosen`
// saying which and which were left out. Other files as they came.
function savesByNumber(read, chosen) {
  const bySave = new Map(), others = [];
  for (const e of read) {
    const m = SAVE_NAME.exec(e.name);
    if (!m) {
      others.push(e);
      continue;
    }
    if (!bySave.has(m[1])) bySave.set(m[1], []);
    bySave.get(m[1]).push(e);
  }
  const entries = [];
  for (const [n, all] of [...bySave].sort()) {
    const newest = all.reduce((a, b) => (b.lastModified > a.lastModified ? b : a));
    const name = 'EOBDATA' + n + '.SAV';
    if (all.length > 1) {
      const left = all.filter((e) => e !== newest).map((e) => '“' + e.name + '”');
      chosen.push('save ' + n + ' from “' + newest.name + '”, the newest; left out ' +
                  left.join(', '));
    } else if (newest.name !== name) {
      chosen.push('save ' + n + ' from “' + newest.name + '”');
    }
    entries.push({...newest, name});
  }
  return [...entries, ...others];
}

// #report, when no file handed in has a save's name: what was, and what the page looks for.
function noSavesNote(entries) {
  const names = entries.map((e) => '“' + e.name + '”');
  return (names.length ? 'Handed in: ' + names.join(', ') + '. ' : 'No files were handed in. ') +
         'The page looks for the game\'s saved games, EOBDATA0.SAV to EOBDATA5.SAV, in any ' +
         'letter case, also as a browser names a repeated download (EOBDATA1 (1).SAV, ' +
         'EOBDATA1(1).SAV, EOBDATA1-1.SAV).';
}
