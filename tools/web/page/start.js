// Starts the game in the page: picks the art set the screen needs, loads the data packages
// and the program, and registers the service worker that keeps every file for offline play.
//
// Address parameters (all optional): script=PATH plays a scenario script of this site on the
// page's own progress (its outcome goes to the console as "clockhop: script passed|failed");
// seed=N, level=N and now=YYYY-MM-DDTHH:MM:SS as on the command line.
(function () {
  'use strict';
  var params = new URLSearchParams(location.search);
  var args = [];
  ['seed', 'level', 'now'].forEach(function (name) {
    if (params.has(name)) args.push('--' + name, params.get(name));
  });
  var canvas = document.getElementById('canvas');
  var notice = document.getElementById('notice');
  var noticeText = document.getElementById('noticeText');

  // The two-thirds art where the canvas has no more than 1280 x 720 pixels (as the game
  // chooses it), the full art elsewhere; only that one is fetched.
  var ratio = window.devicePixelRatio || 1;
  var w = Math.round(innerWidth * ratio), h = Math.round(innerHeight * ratio);
  var art = Math.max(w, h) <= 1280 && Math.min(w, h) <= 720 ? 'art-small' : 'art-full';

  var Module = window.Module = {
    canvas: canvas,
    arguments: args,
    print: function (text) { console.log(text); },
    printErr: function (text) {
      // The game's own lines ("clockhop: ...") are news, not errors.
      if (/^clockhop: /.test(text)) console.info(text); else console.error(text);
    },
    clockhopArt: art,
    clockhopQuit: function () {
      noticeText.textContent = 'Clockhop has closed. Your progress is saved.';
      document.getElementById('again').hidden = false;
      notice.hidden = false;
    },
    clockhopFirstFrame: function () {
      Module.clockhopFirstFrameAt = performance.now();
      console.info('clockhop: first frame at ' + Module.clockhopFirstFrameAt.toFixed(0) + ' ms');
    },
    onAbort: function (what) {
      noticeText.textContent = 'Clockhop stopped: ' + what;
      notice.hidden = false;
    }
  };
  document.getElementById('again').onclick = function () { location.reload(); };

  var script = params.get('script');
  if (script) {
    // Only a script of this site: a link cannot make the page play someone else's.
    var url = new URL(script, location.href);
    if (url.origin !== location.origin) {
      console.error('clockhop: the script ' + script + ' is not on this site');
    } else {
      args.push('--script', '/tmp/clockhop-script.txt');
      Module.preRun = [function () {
        addRunDependency('clockhop-script');
        fetch(url.href).then(function (r) {
          if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
          return r.text();
        }).then(function (text) {
          FS.writeFile('/tmp/clockhop-script.txt', text);
        }).catch(function (e) {
          console.error('clockhop: cannot fetch the script ' + script + ': ' + e.message);
        }).then(function () { removeRunDependency('clockhop-script'); });
      }];
    }
  }

  var full = document.getElementById('fullscreen');
  if (!document.fullscreenEnabled) full.hidden = true;
  setTimeout(function () { full.classList.add('faint'); }, 4000);
  full.onclick = function () {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(function () {});
    canvas.focus();
  };
  document.addEventListener('fullscreenchange', function () {
    full.hidden = !!document.fullscreenElement;
  });

  // In order: the data, the art, then the program (which waits for both).
  ['core.js', art + '.js', 'clockhop.js'].reduceRight(function (next, src) {
    return function () {
      var s = document.createElement('script');
      s.src = src;
      s.onload = next;
      s.onerror = function () { Module.onAbort('cannot load ' + src); };
      document.body.appendChild(s);
    };
  }, function () {})();

  if ('serviceWorker' in navigator) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').then(function () {
        return navigator.serviceWorker.ready;
      }).then(function (reg) {
        // The art set this screen used is kept too, so that the next start needs no network.
        reg.active.postMessage({ keep: [art + '.js', art + '.data'] });
      }).catch(function (e) { console.warn('clockhop: no offline copy: ' + e.message); });
    });
  }
})();
