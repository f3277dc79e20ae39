// The page around the program: the parts above put together over the page's elements, and
// what the page offers its tests (window.morvaken, tests/web/CONTRACT.md).
const $ = (id) => document.getElementById(id);
const screen = $('screen'), typingEl = $('typing'), keysEl = $('keys'), againEl = $('again');
const touch = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;

// fileTimeLimit: how long (ms) any call into the browser's file system may take.
const api = {exitCode: null, fileTimeLimit: 30000};
const life = makeLife();
const grid = makeGrid(screen, $('cursor'));
const keys = makeKeyQueue(life);
const files = makeFileCalls(api);
const saveSet = makeSaveSet();
const words = makeWords($('status'), $('report'));
const spoken = makeSpokenLine($('spoken'));
const runs = makeRuns({life, keys, saveSet, words, spoken, againEl, api});
const storedList = makeStoredList($('stored'), $('stored-section'));
const page = makeProgramCalls({grid, keys, runs, saveSet, files, storedList, spoken});
const savesIn = makeSavesIn({life, runs, saveSet, files, words, screen, aboutEl: $('about'),
                             reportEl: $('report')});
makeKeyboard({runs, keys, screen, typingEl, keysEl, touch});
makePointer({grid, runs, keys, screen, typingEl, touch});
makeControls({runs, savesIn, saveSet, screen, filesEl: $('files'), openFilesEl: $('open-files'),
              folderEl: $('open-folder'), againEl});

Object.defineProperty(api, 'state', {get: () => life.state});
Object.defineProperty(api, 'paints', {get: () => grid.paints});
Object.assign(api, {
  ready: life.ready,
  openFiles: savesIn.openFiles,
  openDirectory: savesIn.openDirectory,
  whenWaiting: life.whenWaiting,
  screenText: grid.rowTexts,
});
window.morvaken = api;
life.set('loading');

// The runtime was configured, and started compiling, before this script (page.html).
const M = window.Module;
M.page = page;
M.onPrint = runs.print;
const loaded = () => {
  runs.runtime = M;
  life.set('idle');
  words.say('Open your saved games to begin.');
  life.loaded();
};
if (M.runtimeReady) loaded();
else M.onReady = loaded;
