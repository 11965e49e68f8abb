// What the peers' scripts share: `node PEER.mjs NODE_FOLDER PICTURE.png DRAWING.svg` reads the picture with pngjs,
// from the packages installed in NODE_FOLDER, hands it to the peer as RGBA and writes the peer's SVG.
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';

// trace(require, image) returns the SVG text, or a promise of it; require loads packages from NODE_FOLDER.
export async function tracePicture(trace) {
  const [folder, picture, drawing] = process.argv.slice(2);
  if (!drawing) {
    console.error(`usage: node ${path.basename(process.argv[1])} NODE_FOLDER PICTURE.png DRAWING.svg`);
    process.exit(2);
  }
  const require = createRequire(path.join(path.resolve(folder), 'package.json'));
  const { PNG } = require('pngjs');
  const image = PNG.sync.read(fs.readFileSync(picture));
  fs.writeFileSync(drawing, await trace(require, image));
}
