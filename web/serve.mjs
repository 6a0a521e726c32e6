// A static server for the built page on 127.0.0.1 (`make web-serve`); the
// browser tests serve the page with it too.
//
//   node web/serve.mjs SITE_DIR [PORT]     (PORT 0 or none: a free one)
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.css': 'text/css', '.wasm': 'application/wasm', '.json': 'application/json',
};

// Serves the files under `root` at /, and those under each `mounts[prefix]`
// at /prefix/. Resolves to the server and its origin.
export async function startServer(root, port = 0, mounts = {}) {
  const server = http.createServer((request, response) => {
    let base = path.resolve(root);
    let file = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    for (const [prefix, folder] of Object.entries(mounts)) {
      if (file.startsWith(`/${prefix}/`)) {
        base = path.resolve(folder);
        file = file.slice(prefix.length + 1);
      }
    }
    if (file.endsWith('/')) file += 'index.html';
    const full = path.join(base, path.normalize(file));
    if (!full.startsWith(base) || !fs.existsSync(full) || !fs.statSync(full).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[path.extname(full)] || 'application/octet-stream' });
    fs.createReadStream(full).pipe(response);
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  return { server, origin: `http://127.0.0.1:${server.address().port}` };
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [site, port] = process.argv.slice(2);
  if (!site || !fs.existsSync(path.join(site, 'index.html'))) {
    console.error(`kivro: no page in ${site}: run \`make web\` first`);
    process.exit(1);
  }
  const { origin } = await startServer(site, Number(port || 0));
  console.log(`kivro: serving ${site} at ${origin}/ (Ctrl-C ends)`);
}
