// The page around the program: the parts above put together over the page's elements, and
// what the page offers its tests (window.morvaken, tests/web/CONTRACT.md).
const $ = (id) => document.getElementById(id);
const screen = $('screen'), typingEl = $('typing'), keysEl = $('keys'), againEl = $('again');
const touch = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;

// fileTimeLimit: how long (ms) any call into the browser's file system may take.
const api = {exitCode: null, fileTimeLimit: 30000};
const life = makeLife();
const grid = makeGrid(screen, $('cursor'), $('stage'));
// Fitted now, before the first paint, and again whenever the stage changes or moves (a resized
// window, a turned phone, the words above it) or the device pixel ratio does (a zoom, another
// screen). What is above the stage moves it without resizing it where the stage is at its largest.
grid.fit();
const fitter = new ResizeObserver(() => grid.fit());
for (const e of $('top').children) fitter.observe(e);
(function watchRatio() {
  matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)')
    .addEventListener('change', () => { grid.fit(); watchRatio(); }, {once: true});
})();
const keys = makeKeyQueue(life);
const files = makeFileCalls(api);
const saveSet = makeSaveSet();
const words = makeWords($('status'), $('report'));
const spoken = makeSpokenLine($('spoken'));
const runs = makeRuns({life, keys, saveSet, words, spoken, againEl, api});
const storedList = makeStoredList($('stored'), $('stored-section'));
const savesIn = makeSavesIn({life, runs, saveSet, files, words, screen, aboutEl: $('about'),
                             reportEl: $('report')});
const typing = makeKeyboard({runs, keys, screen, typingEl, keysEl, touch});
const choices = makeChoices({runs, keys, typing, screen, typingEl, keysEl, touch,
                             choicesEl: $('choices'), askEl: $('ask')});
makePointer({grid, runs, keys, typing, choices, screen, typingEl, touch});
const page = makeProgramCalls({grid, keys, runs, saveSet, files, storedList, words, choices,
                               spoken});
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
