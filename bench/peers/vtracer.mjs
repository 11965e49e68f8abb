// vtracer, through npm's vtracer-wasm, with vtracer's own default colour settings: those of its command-line
// program without a preset (colour, stacked layers, splines, speckles up to 4 px a side, 6 bits a channel, gradient
// step 16, corners from 60 degrees, segments of 4 px, splice from 45 degrees, 10 iterations, 2 decimals).
// This binding takes them as vtracer's web page hands them on: the speckle as an area, the precision as the bits
// dropped, the angles in radians.
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { tracePicture } from './peer.mjs';

const radians = (degrees) => (degrees / 180) * Math.PI;
const settings = {
  binary: false,
  hierarchical: 'stacked',
  mode: 'spline',
  filterSpeckle: 4 * 4,
  colorPrecision: 8 - 6,
  layerDifference: 16,
  cornerThreshold: radians(60),
  lengthThreshold: 4,
  spliceThreshold: radians(45),
  maxIterations: 10,
  pathPrecision: 2,
};

await tracePicture(async (require, image) => {
  const entry = require.resolve('vtracer-wasm');
  const vtracer = await import(pathToFileURL(entry));
  vtracer.initSync({ module: fs.readFileSync(path.join(path.dirname(entry), 'vtracer.wasm')) });
  const pixels = new Uint8Array(image.data.buffer, image.data.byteOffset, image.data.length);
  return vtracer.to_svg(pixels, image.width, image.height, settings);
});
