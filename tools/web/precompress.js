#!/usr/bin/env node
// Writes FILE.br (brotli, its best quality) and FILE.gz (gzip -9) beside each FILE given, so
// that a web server sends the page's files compressed without compressing them on each
// request (tools/web/serve.js does; tools/web/README.md says how a static host does). A file
// whose two copies are newer than it is left as it is; one that gains nothing is given none.
//
//   node tools/web/precompress.js FILE...
'use strict';
const fs = require('fs');
const zlib = require('zlib');

const files = process.argv.slice(2);
if (!files.length) {
  console.error('usage: precompress.js FILE...');
  process.exit(2);
}

function fresh(copy, stat) {
  try { return fs.statSync(copy).mtimeMs >= stat.mtimeMs; } catch { return false; }
}

function write(path, body) {
  fs.writeFileSync(`${path}.part`, body);
  fs.renameSync(`${path}.part`, path);
}

for (const file of files) {
  const stat = fs.statSync(file);
  const br = `${file}.br`;
  const gz = `${file}.gz`;
  if (fresh(br, stat) && fresh(gz, stat)) continue;
  const body = fs.readFileSync(file);
  const brotli = zlib.brotliCompressSync(body, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
      [zlib.constants.BROTLI_PARAM_LGWIN]: 24,  // the largest window a browser accepts
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length,
    },
  });
  const gzip = zlib.gzipSync(body, { level: 9 });
  // A copy no smaller than the file is worth nothing to send; none is kept.
  for (const [path, packed] of [[br, brotli], [gz, gzip]]) {
    if (packed.length < body.length) write(path, packed);
    else fs.rmSync(path, { force: true });
  }
}
