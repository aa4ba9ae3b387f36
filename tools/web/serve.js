#!/usr/bin/env node
// Serves the game's browser page on this machine only (127.0.0.1), compressed as a static
// web host should: a file's brotli or gzip copy beside it (FILE.br, FILE.gz, made by
// tools/web/pack-page.sh) when the browser accepts that encoding, with its Content-Encoding;
// gzip made here for a file without copies that gains by it (the test's scripts); pictures
// (PNG, WebP) as they are.
//
//   node tools/web/serve.js [--port N] [--mount /PREFIX/=DIR] [--log] [FOLDER]
//
// FOLDER is build/web/page unless given; port 0 takes a free one; --mount serves DIR under
// /PREFIX/ as well (the browser test's scenario scripts); --log prints a line for each answer
// ("sent STATUS BYTES ENCODING PATH", BYTES as they went over the network).
// Prints "serving http://127.0.0.1:PORT/" once it listens; stops on Ctrl-C or SIGTERM.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

let port = 8080;
let root = path.join(__dirname, '..', '..', 'build', 'web', 'page');
const mounts = [];
let log = false;
const argv = process.argv.slice(2);
for (let i = 0; i < argv.length; i++) {
  if (argv[i] === '--port') port = Number(argv[++i]);
  else if (argv[i] === '--mount' && /^\/.+\/=./.test(argv[i + 1] || '')) {
    const [prefix, dir] = argv[++i].split(/=(.*)/s);
    mounts.push({ prefix, dir: path.resolve(dir) });
  }
  else if (argv[i] === '--log') log = true;
  else if (argv[i].startsWith('--')) {
    console.error('usage: serve.js [--port N] [--mount /PREFIX/=DIR] [--log] [FOLDER]');
    process.exit(2);
  }
  else root = argv[i];
}
root = path.resolve(root);
if (!fs.existsSync(path.join(root, 'index.html'))) {
  console.error(`serve.js: ${root} holds no index.html (build the web preset first)`);
  process.exit(2);
}
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.webp': 'image/webp', '.svg': 'image/svg+xml', '.txt': 'text/plain; charset=utf-8',
};
const pictures = new Set(['image/png', 'image/webp']);
const compressed = new Map();  // path -> {mtime, gz}

function gzipped(file, stat, body) {
  const hit = compressed.get(file);
  if (hit && hit.mtime === stat.mtimeMs) return hit.gz;
  const gz = zlib.gzipSync(body, { level: 9 });
  compressed.set(file, { mtime: stat.mtimeMs, gz });
  return gz;
}

// The encodings the request accepts, by the names of Accept-Encoding ("br;q=0" refuses br).
function accepted(header) {
  const out = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => /^\s*q=([0-9.]+)\s*$/.exec(p)).find(Boolean);
    if (name && !(q && Number(q[1]) === 0)) out.add(name);
  }
  return out;
}

// A copy of FILE in one of the accepted encodings that is as new as FILE: [encoding, path].
function precompressed(file, stat, encodings) {
  for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
    if (!encodings.has(encoding)) continue;
    try {
      if (fs.statSync(file + suffix).mtimeMs >= stat.mtimeMs) return [encoding, file + suffix];
    } catch { /* no such copy */ }
  }
  return null;
}

function answer(req, res, status, headers, body, encoding) {
  res.writeHead(status, headers);
  res.end(req.method === 'HEAD' ? undefined : body);
  if (log) {
    const rel = new URL(req.url, 'http://x').pathname;
    console.log(`sent ${status} ${req.method === 'HEAD' || !body ? 0 : body.length} ${encoding || 'identity'} ${rel}`);
  }
}

const server = http.createServer((req, res) => {
  let rel;
  try { rel = decodeURIComponent(new URL(req.url, 'http://x').pathname); } catch { rel = null; }
  let base = root;
  for (const m of mounts) {
    if (rel !== null && rel.startsWith(m.prefix)) { base = m.dir; rel = '/' + rel.slice(m.prefix.length); break; }
  }
  let file = rel === null ? null : path.join(base, path.normalize(rel));
  if (!file || (file !== base && !file.startsWith(base + path.sep))) { res.writeHead(400); res.end(); return; }
  fs.stat(file, (err, stat) => {
    if (!err && stat.isDirectory()) { file = path.join(file, 'index.html'); stat = fs.existsSync(file) && fs.statSync(file); }
    if (err || !stat) { res.writeHead(404, { 'Content-Type': 'text/plain' }); res.end('not found\n'); return; }
    const type = types[path.extname(file)] || 'application/octet-stream';
    // Revalidated on every visit: the service worker, not the HTTP cache, keeps the game offline.
    const headers = { 'Content-Type': type, 'Cache-Control': 'no-cache', 'Last-Modified': stat.mtime.toUTCString() };
    const encodings = accepted(req.headers['accept-encoding']);
    const copy = pictures.has(type) ? null : precompressed(file, stat, encodings);
    if (!pictures.has(type)) headers['Vary'] = 'Accept-Encoding';
    if (req.headers['if-modified-since'] === headers['Last-Modified']) {
      answer(req, res, 304, headers, null, null);
      return;
    }
    fs.readFile(copy ? copy[1] : file, (err2, body) => {
      if (err2) { res.writeHead(500); res.end(); return; }
      let out = body;
      let encoding = copy ? copy[0] : null;
      if (!copy && !pictures.has(type) && body.length > 1024 && encodings.has('gzip')) {
        out = gzipped(file, stat, body);
        encoding = 'gzip';
      }
      if (encoding) headers['Content-Encoding'] = encoding;
      headers['Content-Length'] = out.length;
      answer(req, res, 200, headers, out, encoding);
    });
  });
});
server.listen(port, '127.0.0.1', () => {
  console.log(`serving http://127.0.0.1:${server.address().port}/ from ${root}`);
});
for (const sig of ['SIGINT', 'SIGTERM']) process.on(sig, () => server.close(() => process.exit(0)));
