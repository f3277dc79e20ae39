// The page's buttons around the grid: open files or a folder, a drop, start again, and the
// browser's question before leaving with a character open.
function makeControls({runs, savesIn, saveSet, screen, filesEl, openFilesEl, folderEl, againEl}) {
  openFilesEl.addEventListener('click', () => filesEl.click());
  filesEl.addEventListener('change', () => {
    const files = Array.from(filesEl.files);
    filesEl.value = '';
    if (files.length) savesIn.openFiles(files);
    screen.focus();
  });
  // Cancelled: no change, and the keys go back to the screen.
  filesEl.addEventListener('cancel', () => screen.focus());
  folderEl.hidden = typeof window.showDirectoryPicker !== 'function';
  folderEl.addEventListener('click', async () => {
    let handle;
    try {
      handle = await window.showDirectoryPicker({id: 'morvaken', mode: 'readwrite'});
    } catch (e) {
      screen.focus();
      return;  // the user cancelled
    }
    await savesIn.openDirectory(handle);
  });
  document.addEventListener('dragover', (e) => { e.preventDefault(); });
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    if (e.dataTransfer && e.dataTransfer.files.length) savesIn.openFiles(e.dataTransfer.files);
  });
  // Leaving with a character open loses its edits: the browser asks first. In the picker and
  // after the end every store has been offered already.
  window.addEventListener('beforeunload', (e) => {
    if (!runs.running || !runs.characterOpen) return;
    e.preventDefault();
    e.returnValue = '';
  });
  againEl.addEventListener('click', async () => {
    if (!saveSet.current || runs.running) return;
    runs.run();
    screen.focus();
  });
}
