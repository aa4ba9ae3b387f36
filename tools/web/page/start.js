// Starts the game in the page: picks the art set the screen needs and fetches its pages
// (lossless WebP pictures, decoded here back to the packed pixels), loads the data package and
// the program meanwhile, and registers the service worker that keeps every file for offline
// play.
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
  // chooses it, platform/sdl/sdl_atlas_pages.cpp), the full art elsewhere; only that one is
  // fetched.
  var ratio = window.devicePixelRatio || 1;
  var w = Math.round(innerWidth * ratio), h = Math.round(innerHeight * ratio);
  var art = Math.max(w, h) <= 1280 && Math.min(w, h) <= 720 ? 'art-small' : 'art-full';
  var artFiles = fetchArt(art);
  artFiles.catch(function () {});  // told before main, once the program has come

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

  // The art's pages go where the game reads them (/clockhop/art) before main starts.
  var preRun = [function () {
    addRunDependency('clockhop-art');
    artFiles.then(function (files) {
      FS.createPath('/', 'clockhop/art', true, true);
      files.forEach(function (f) { FS.writeFile('/clockhop/art/' + f.name, f.bytes, { canOwn: true }); });
      removeRunDependency('clockhop-art');
    }, function (e) {
      Module.onAbort('cannot load its pictures (' + e.message + ')');
      console.error('clockhop: cannot load the art set ' + art + ': ' + e.message);
    });
  }];
  Module.preRun = preRun;

  var script = params.get('script');
  if (script) {
    // Only a script of this site: a link cannot make the page play someone else's.
    var url = new URL(script, location.href);
    if (url.origin !== location.origin) {
      console.error('clockhop: the script ' + script + ' is not on this site');
    } else {
      args.push('--script', '/tmp/clockhop-script.txt');
      preRun.push(function () {
        addRunDependency('clockhop-script');
        fetch(url.href).then(function (r) {
          if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
          return r.text();
        }).then(function (text) {
          FS.writeFile('/tmp/clockhop-script.txt', text);
        }).catch(function (e) {
          console.error('clockhop: cannot fetch the script ' + script + ': ' + e.message);
        }).then(function () { removeRunDependency('clockhop-script'); });
      });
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

  // In order: the data package, then the program (which waits for it and for the art).
  ['core.js', 'clockhop.js'].reduceRight(function (next, src) {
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
        navigator.serviceWorker.addEventListener('message', function (event) {
          var said = event.data || {};
          if (said.kept === art) {
            Module.clockhopOffline = true;
            console.info('clockhop: ready to play offline');
          } else if (said.notKept === art) {
            console.warn('clockhop: no offline copy of the art: ' + said.why);
          }
        });
        reg.active.postMessage({ art: art });
      }).catch(function (e) { console.warn('clockhop: no offline copy: ' + e.message); });
    });
  }

  // The art set's list and its pages, each page fetched and decoded as soon as it comes; a
  // promise of the files to write: [{name, bytes}].
  function fetchArt(set) {
    return fetch(set + '/atlas.json').then(function (r) {
      if (!r.ok) throw new Error(set + '/atlas.json: ' + r.status + ' ' + r.statusText);
      return r.arrayBuffer();
    }).then(function (listBytes) {
      var list = JSON.parse(new TextDecoder().decode(listBytes));
      var pages = (list.pages || []).map(function (p) {
        var file = String(p.file || '');
        if (!/^[A-Za-z0-9_]+\.argb$/.test(file)) throw new Error(set + '/atlas.json names a page "' + file + '"');
        var picture = set + '/' + file.replace(/\.argb$/, '.webp');
        return fetch(picture).then(function (r) {
          if (!r.ok) throw new Error(picture + ': ' + r.status + ' ' + r.statusText);
          return r.blob();
        }).then(function (blob) {
          return decodePage(blob, p.width, p.height, picture);
        }).then(function (bytes) { return { name: file, bytes: bytes }; });
      });
      return Promise.all(pages).then(function (files) {
        if (reader && reader.release) reader.release();
        reader = null;
        Module.clockhopArtReadyAt = performance.now();
        files.push({ name: 'atlas.json', bytes: new Uint8Array(listBytes) });
        return files;
      });
    });
  }

  // A page's picture back to the bytes the build packed: ARGB8888, that is blue, green, red
  // and alpha in memory. The picture is decoded unpremultiplied, read back through WebGL (which
  // hands over exactly the decoded values; a 2D canvas keeps its pixels premultiplied and
  // would round the colour of the faintest ones), then red and blue change places.
  var reader = null;
  function decodePage(blob, width, height, what) {
    var decoded = typeof createImageBitmap === 'function'
      ? createImageBitmap(blob, { premultiplyAlpha: 'none', colorSpaceConversion: 'none' })
      : new Promise(function (resolve, reject) {
        var img = new Image();
        img.onload = function () { resolve(img); };
        img.onerror = function () { reject(new Error(what + ' is not a picture this browser reads')); };
        img.src = URL.createObjectURL(blob);
      });
    return decoded.then(function (picture) {
      if (picture.width !== width || picture.height !== height) {
        throw new Error(what + ' is ' + picture.width + 'x' + picture.height + ', not ' + width + 'x' + height);
      }
      reader = reader || pixelReader();
      var rgba = reader(picture, width, height);
      if (picture.close) picture.close();
      var px = new Uint32Array(rgba.buffer);
      for (var i = 0; i < px.length; i++) {
        var v = px[i];
        px[i] = (v & 0xff00ff00) | ((v & 0xff) << 16) | ((v >>> 16) & 0xff);
      }
      return rgba;
    });
  }

  // function(picture, width, height) -> its RGBA bytes, top row first.
  function pixelReader() {
    var c = document.createElement('canvas');
    var gl = c.getContext('webgl', { alpha: true, antialias: false, depth: false, stencil: false,
      premultipliedAlpha: false, preserveDrawingBuffer: false });
    if (gl) {
      var tex = gl.createTexture();
      var fb = gl.createFramebuffer();
      var read = function (picture, width, height) {
        gl.bindTexture(gl.TEXTURE_2D, tex);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
        gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false);
        gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
        gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, picture);
        gl.bindFramebuffer(gl.FRAMEBUFFER, fb);
        gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, tex, 0);
        if (gl.checkFramebufferStatus(gl.FRAMEBUFFER) !== gl.FRAMEBUFFER_COMPLETE) {
          throw new Error('WebGL cannot read back a picture of ' + width + 'x' + height);
        }
        var out = new Uint8Array(width * height * 4);
        gl.pixelStorei(gl.PACK_ALIGNMENT, 1);
        gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, out);
        gl.bindFramebuffer(gl.FRAMEBUFFER, null);
        return out;
      };
      // The context given back once every page is read (a page has only a few).
      read.release = function () {
        gl.deleteFramebuffer(fb);
        gl.deleteTexture(tex);
        var lose = gl.getExtension('WEBGL_lose_context');
        if (lose) lose.loseContext();
      };
      return read;
    }
    // No WebGL: a 2D canvas, exact for every pixel but the partly transparent ones.
    console.info('clockhop: no WebGL to decode the art exactly; the faintest pixels may round');
    var ctx = c.getContext('2d');
    return function (picture, width, height) {
      c.width = width;
      c.height = height;
      ctx.clearRect(0, 0, width, height);
      ctx.drawImage(picture, 0, 0);
      return new Uint8Array(ctx.getImageData(0, 0, width, height).data.buffer);
    };
  }
})();
