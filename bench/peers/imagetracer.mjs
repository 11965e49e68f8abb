// imagetracerjs with its default options (its 'default' preset): 16 colours sampled deterministically and refined in
// 3 cycles, line and spline error 1, paths under 8 points left out, right angles kept, each shape also stroked 1 px
// wide in its colour, coordinates to 1 decimal.
import { tracePicture } from './peer.mjs';

await tracePicture((require, image) =>
  require('imagetracerjs').imagedataToSVG({ width: image.width, height: image.height, data: image.data }, 'default'));
