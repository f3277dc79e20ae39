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

// The bytes of a save the program reads and writes (saves/layout.h): a file shorter than that is
// cut short, an interrupted download say.
const HEAD_SIZE = 2089;

// Which of several files for one save is taken: a whole one over one cut short, then the most
// recently modified, then the game's own name (exactly, then in another case); then the first.
function betterSave(a, b, name) {
  const whole = (e) => e.data.length >= HEAD_SIZE;
  const named = (e) => (e.name === name ? 2 : e.name.toUpperCase() === name ? 1 : 0);
  if (whole(a) !== whole(b)) return whole(b) ? b : a;
  if (a.lastModified !== b.lastModified) return b.lastModified > a.lastModified ? b : a;
  return named(b) > named(a) ? b : a;
}

// The files handed in, each save under its own name (EOBDATAn.SAV, so a store is offered as
// that); of several files for one save the better (betterSave), with a word in `chosen` saying
// which and which were left out. Other files as they came.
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
    const name = 'EOBDATA' + n + '.SAV';
    const best = all.reduce((a, b) => betterSave(a, b, name));
    if (all.length > 1) {
      const left = all.filter((e) => e !== best).map((e) => '“' + e.name + '”' +
        (e.data.length < HEAD_SIZE ? ' (cut short: ' + e.data.length + ' bytes)' : ''));
      const newest = all.every((e) => e.lastModified <= best.lastModified);
      chosen.push('save ' + n + ' from “' + best.name + '”, ' +
                  (newest ? 'the newest' : 'the newest whole one') + '; left out ' + left.join(', '));
    } else if (best.name !== name) {
      chosen.push('save ' + n + ' from “' + best.name + '”');
    }
    entries.push({...best, name});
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
