// Linked (--pre-js) into the game's browser page. Before main: the save folder /save is
// mounted on the browser's storage (IndexedDB) and loaded from it; afterwards the game asks
// for it to be copied back after every change its settings store commits. Where the browser
// keeps nothing (storage refused, a private window without it) the game plays without saving.
Module['preRun'] = (Module['preRun'] || []).concat([function () {
  Module.clockhopSaving = false;
  Module.clockhopCopies = 0;     // copies to the browser's storage finished
  Module.clockhopCopying = false;
  FS.mkdir('/save');
  try {
    if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('this browser keeps no storage for pages');
    FS.mount(IDBFS, {}, '/save');
  } catch (e) {
    Module.clockhopStorageProblem = String((e && e.message) || e);
    return;
  }
  addRunDependency('clockhop-save');
  FS.syncfs(true, function (err) {
    if (err) Module.clockhopStorageProblem = String((err && err.message) || err || 'it was refused');
    else Module.clockhopSaving = true;
    removeRunDependency('clockhop-save');
  });
}]);

(function () {
  var again = false;
  // One copy at a time; changes made meanwhile go with the next one, started as soon as
  // this one ends.
  Module.clockhopKeepProgress = function () {
    if (!Module.clockhopSaving) return;
    if (Module.clockhopCopying) { again = true; return; }
    Module.clockhopCopying = true;
    FS.syncfs(false, function (err) {
      Module.clockhopCopying = false;
      if (err) {
        Module.clockhopSaving = false;
        var why = String((err && err.message) || err || 'it was refused');
        Module.ccall('clockhop_storage_refused', null, ['string'], [why]);
        return;
      }
      Module.clockhopCopies++;
      if (again) { again = false; Module.clockhopKeepProgress(); }
    });
  };
})();
