// The stored files of this visit (#stored), each downloadable again with its latest bytes, and
// beside each its backup: the file as it was before the run's first store.
function makeStoredList(storedEl, sectionEl) {
  function offer(link, name, data) {
    if (link.href) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(new Blob([data], {type: 'application/octet-stream'}));
    link.download = name;
    link.textContent = name;
    // Its name says what a click on it does.
    link.setAttribute('aria-label', 'Download ' + name);
  }
  return {
    // `name` stored with `data`, its backup {name, data} or none: the link to the stored file.
    add(name, data, backup) {
      let item = Array.from(storedEl.children).find((li) => li.dataset.name === name);
      if (!item) {
        item = document.createElement('li');
        item.dataset.name = name;
        item.appendChild(document.createElement('a'));
        item.appendChild(document.createElement('span'));
        storedEl.appendChild(item);
      }
      const link = item.firstChild;
      offer(link, name, data);
      item.children[1].textContent = ' stored ' + new Date().toLocaleTimeString();
      let original = item.querySelector('a.original');
      if (backup && !original) {
        item.appendChild(document.createTextNode(', as it was: '));
        original = item.appendChild(document.createElement('a'));
        original.className = 'original';
      }
      if (backup && original.download !== backup.name) offer(original, backup.name, backup.data);
      sectionEl.hidden = false;
      return link;
    },
  };
}
