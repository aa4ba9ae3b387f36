#!/usr/bin/env node
// Serves the game's browser page on this machine only (127.0.0.1), compressed as a static
// web host would: gzip for every file that gains by it, when the browser accepts it.
//
//   node tools/web/serve.js [--port N] [--mount /PREFIX/=DIR] [FOLDER]
//
// FOLDER is build/web/page unless given; port 0 takes a free one; --mount serves DIR under
// /PREFIX/ as well (the browser test's scenario scripts).
// Prints "serving http://127.0.0.1:PORT/" once it listens; stops on Ctrl-C or SIGTERM.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

let port = 8080;
let root = path.join(__dirname, '..', '..', 'build', 'web', 'page');
const mounts = [];
const argv = process.argv.slice(2);
for (let i = 0; i < argv.length; i++) {
  if (argv[i] === '--port') port = Number(argv[++i]);
  else if (argv[i] === '--mount' && /^\/.+\/=./.test(argv[i + 1] || '')) {
    const [prefix, dir] = argv[++i].split(/=(.*)/s);
    mounts.push({ prefix, dir: path.resolve(dir) });
  }
  else if (argv[i].startsWith('--')) { console.error('usage: serve.js [--port N] [FOLDER]'); process.exit(2); }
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
  '.png': 'image/png', '.svg': 'image/svg+xml', '.txt': 'text/plain; charset=utf-8',
};
const compressed = new Map();  // path -> {mtime, gz}

function gzipped(file, stat, body) {
  const hit = compressed.get(file);
  if (hit && hit.mtime === stat.mtimeMs) return hit.gz;
  const gz = zlib.gzipSync(body, { level: 9 });
  compressed.set(file, { mtime: stat.mtimeMs, gz });
  return gz;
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
    fs.readFile(file, (err2, body) => {
      if (err2) { res.writeHead(500); res.end(); return; }
      const type = types[path.extname(file)] || 'application/octet-stream';
      // Revalidated on every visit: the service worker, not the HTTP cache, keeps the game offline.
      const headers = { 'Content-Type': type, 'Cache-Control': 'no-cache', 'Last-Modified': stat.mtime.toUTCString() };
      if (req.headers['if-modified-since'] === headers['Last-Modified']) { res.writeHead(304, headers); res.end(); return; }
      let out = body;
      if (type !== 'image/png' && body.length > 1024 && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        out = gzipped(file, stat, body);
        headers['Content-Encoding'] = 'gzip';
        headers['Vary'] = 'Accept-Encoding';
      }
      headers['Content-Length'] = out.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : out);
    });
  });
});
server.listen(port, '127.0.0.1', () => {
  console.log(`serving http://127.0.0.1:${server.address().port}/ from ${root}`);
});
for (const sig of ['SIGINT', 'SIGTERM']) process.on(sig, () => server.close(() => process.exit(0)));
