// The program's runs: started on a set of saves, ended by the program or stopped for the next
// set, with what the page shows at each end.
function makeRuns({life, keys, saveSet, words, spoken, againEl, api}) {
  // The program's closing line for a store, which speaks of a backup beside the save on a disk.
  const STORED_LINE = /^(morvaken: stored (.+); )the file as it was before is in (.+)$/;
  // The closing words as the page has it: a save of opened files has no backup beside it, but
  // the page offers the file as it was opened under the backup's name.
  function onThePage(lines) {
    const saves = saveSet.current;
    return lines.map((text) => {
      const m = STORED_LINE.exec(text);
      if (!m || (saves && saves.handles.has(m[2]))) return text;
      return m[1] + 'the file as it was opened is offered as ' + m[3] +
             ' under “Stored in this visit”';
    });
  }
  let output = [];         // the program's lines on standard output and error
  let stopping = false;    // the run in progress is being ended for another
  const runs = {
    runtime: null,         // the runtime, once loaded
    running: null,         // the Promise of the run in progress
    characterOpen: false,  // the program has a character open: leaving would lose its edits
    // Whether keys and pointer events go to a program now.
    taking() { return !!(runs.runtime && runs.running); },
    print(line) { output.push(line); },
    // #report: what the page has to say about the set of saves, then the program's own words.
    showReport(programWords) {
      words.report(saveSet.current ? saveSet.current.notes : [], programWords);
    },
    // `morvaken DIR` on the current set.
    run() {
      const M = runs.runtime, saves = saveSet.current;
      output = [];
      keys.drop();
      keys.forgetWaiter();
      api.exitCode = null;
      runs.characterOpen = false;
      saveSet.backups.clear();  // each run keeps its own first store's backups
      spoken.clear();
      runs.showReport([]);
      againEl.hidden = true;
      life.set('busy');
      words.say('Running on ' + saves.label + '.', saves.detail);
      const args = ['morvaken', saves.dir];
      const argv = M._malloc(4 * (args.length + 1));
      const strings = args.map((a) => {
        const size = M.lengthBytesUTF8(a) + 1, p = M._malloc(size);
        M.stringToUTF8(a, p, size);
        return p;
      });
      strings.forEach((p, i) => { M.HEAPU32[(argv >> 2) + i] = p; });
      M.HEAPU32[(argv >> 2) + args.length] = 0;
      const done = (code) => {
        strings.forEach((p) => M._free(p));
        M._free(argv);
        runs.running = null;
        runs.characterOpen = false;
        if (stopping) return;
        api.exitCode = code;
        runs.showReport(onThePage(output));
        againEl.hidden = false;
        words.say('Ended.');
        life.set('ended');
        againEl.focus();
      };
      let program;
      try {
        program = M.ccall('main', 'number', ['number', 'number'], [args.length, argv], {async: true});
      } catch (e) {
        program = Promise.reject(e);  // it failed before it first waited
      }
      runs.running = program.then(done, (e) => {
        output.push(String((e && e.message) || e));
        done(-1);
      });
    },
    // Ends the run in progress (its next key read ends it quietly) and waits for it.
    async stop() {
      if (!runs.running) return;
      stopping = true;
      keys.drop();
      keys.push(-1);
      await runs.running;
      stopping = false;
    },
  };
  return runs;
}
