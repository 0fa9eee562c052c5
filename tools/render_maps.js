// Renders the map pictures of data/Maps as binary PPM files (P6), equirectangular with the
// left edge at longitude -185: x = (longitude + 185) / 360 * width, y = (90 - latitude) /
// 180 * height, so the picture spans -185..175 east and 90..-90 north.
//
//   node render_maps.js NPM_FOLDER EARTH_PPM OUT_FOLDER
//
// NPM_FOLDER holds node_modules with world-atlas (Natural Earth outlines, public domain) and
// topojson-client. EARTH_PPM is NASA's Blue Marble picture (left edge at -180) as a PPM.
// Writes OUT_FOLDER/basic.ppm (4096 x 2048, drawn twice as large as the map so that scaling
// it down smooths the edges) and OUT_FOLDER/relief.ppm (the Blue Marble shifted by 5 degrees).
'use strict';
const fs = require('fs');
const path = require('path');

const [npmFolder, earthPpm, outFolder] = process.argv.slice(2);
const topojson = require(path.join(npmFolder, 'node_modules', 'topojson-client'));
const atlas = JSON.parse(
  fs.readFileSync(path.join(npmFolder, 'node_modules', 'world-atlas', 'countries-50m.json')));

const LeftLongitude = -185;

function readPpm(file) {
  const data = fs.readFileSync(file);
  const fields = [];
  let pos = 0;
  while (fields.length < 4) {
    while (/\s/.test(String.fromCharCode(data[pos]))) pos++;
    if (data[pos] === 0x23) { while (data[pos] !== 0x0A) pos++; continue; }
    let token = '';
    while (!/\s/.test(String.fromCharCode(data[pos]))) token += String.fromCharCode(data[pos++]);
    fields.push(token);
  }
  const width = Number(fields[1]), height = Number(fields[2]);
  return { width, height, pixels: data.subarray(pos + 1, pos + 1 + width * height * 3) };
}

function writePpm(file, width, height, pixels) {
  fs.writeFileSync(file, Buffer.concat([Buffer.from(`P6\n${width} ${height}\n255\n`), pixels]));
}

// The basic map: countries in five soft colours, no two neighbours alike, on a blue sea
// with the 15-degree meridians of the time zones and the parallels every 30 degrees.
function basicMap(width, height) {
  const pixels = Buffer.alloc(width * height * 3);
  const sea = [168, 204, 232], grid = [150, 186, 218], border = [110, 110, 110],
    coast = [60, 90, 130];
  const landColours = [[242, 230, 178], [206, 230, 170], [240, 200, 170], [214, 200, 232],
    [250, 218, 150]];
  for (let i = 0; i < width * height; i++) pixels.set(sea, 3 * i);

  const toX = (lon) => (lon - LeftLongitude) / 360 * width;
  const toY = (lat) => (90 - lat) / 180 * height;
  // Every shape is drawn three times, a full turn apart, so that whatever lies east of
  // 175 degrees (or was moved there below) appears at the left edge too.
  const shifts = [-width, 0, width];

  function dot(x, y, size, colour) {
    const x0 = Math.round(x - size / 2), y0 = Math.round(y - size / 2);
    for (let yy = y0; yy < y0 + size; yy++) {
      if (yy < 0 || yy >= height) continue;
      for (let xx = x0; xx < x0 + size; xx++)
        if (xx >= 0 && xx < width) pixels.set(colour, 3 * (yy * width + xx));
    }
  }

  function line(points, size, colour) {
    for (const shift of shifts)
      for (let i = 1; i < points.length; i++) {
        const [x0, y0] = points[i - 1], [x1, y1] = points[i];
        const steps = Math.max(1, Math.ceil(2 * Math.hypot(x1 - x0, y1 - y0)));
        for (let s = 0; s <= steps; s++)
          dot(x0 + (x1 - x0) * s / steps + shift, y0 + (y1 - y0) * s / steps, size, colour);
      }
  }

  for (let lon = -180; lon <= 180; lon += 15) line([[toX(lon), 0], [toX(lon), height]], 2, grid);
  for (let lat = -60; lat <= 60; lat += 30) line([[0, toY(lat)], [width, toY(lat)]], 2, grid);

  // Even-odd scanline fill of all rings of a country at pixel centres.
  function fill(rings, colour) {
    for (const shift of shifts) {
      const edges = [];
      let top = Infinity, bottom = -Infinity;
      for (const ring of rings)
        for (let i = 0; i < ring.length; i++) {
          const a = ring[i], b = ring[(i + 1) % ring.length];
          const x0 = toX(a[0]) + shift, y0 = toY(a[1]), x1 = toX(b[0]) + shift, y1 = toY(b[1]);
          if (y0 === y1) continue;
          edges.push([x0, y0, x1, y1]);
          top = Math.min(top, y0, y1);
          bottom = Math.max(bottom, y0, y1);
        }
      for (let y = Math.max(0, Math.floor(top)); y <= Math.min(height - 1, Math.ceil(bottom)); y++) {
        const cy = y + 0.5, xs = [];
        for (const [x0, y0, x1, y1] of edges)
          if ((y0 <= cy && cy < y1) || (y1 <= cy && cy < y0))
            xs.push(x0 + (cy - y0) * (x1 - x0) / (y1 - y0));
        xs.sort((p, q) => p - q);
        for (let k = 0; k + 1 < xs.length; k += 2) {
          const from = Math.max(0, Math.ceil(xs[k] - 0.5)), to = Math.min(width - 1, Math.floor(xs[k + 1] - 0.5));
          for (let x = from; x <= to; x++) pixels.set(colour, 3 * (y * width + x));
        }
      }
    }
  }

  const geometries = atlas.objects.countries.geometries;
  const neighbours = topojson.neighbors(geometries);
  const colourOf = new Array(geometries.length).fill(-1);
  geometries.forEach((_, i) => {
    const used = new Set(neighbours[i].map((j) => colourOf[j]));
    let c = 0;
    while (used.has(c) && c < landColours.length - 1) c++;
    colourOf[i] = c;
  });
  // Rings that cross the 180-degree meridian jump by a full turn there; they are made
  // continuous, and a ring that goes round the globe (Antarctica) is closed over its pole.
  function unwrap(ring) {
    const out = [ring[0].slice()];
    for (let i = 1; i < ring.length; i++) {
      let lon = ring[i][0];
      const previous = out[i - 1][0];
      while (lon - previous > 180) lon -= 360;
      while (previous - lon > 180) lon += 360;
      out.push([lon, ring[i][1]]);
    }
    const last = out[out.length - 1];
    if (Math.abs(last[0] - ring[0][0]) > 180) {
      const pole = last[1] < 0 ? -90 : 90;
      out.push([last[0], pole], [out[0][0], pole]);
    }
    return out;
  }
  topojson.feature(atlas, atlas.objects.countries).features.forEach((f, i) => {
    if (!f.geometry) return;
    const polygons = f.geometry.type === 'Polygon' ? [f.geometry.coordinates] : f.geometry.coordinates;
    fill(polygons.flat().map(unwrap), landColours[colourOf[i]]);
  });

  // Outlines are split where they jump across the 180-degree meridian, and the cuts along
  // that meridian and along the South Pole's parallel, which are no coasts, are left out.
  const onCut = (a, b) => (Math.abs(a[0]) > 179.999 && Math.abs(b[0]) > 179.999) ||
    (a[1] < -89.999 && b[1] < -89.999);
  const project = (lines) => {
    const pieces = [];
    for (const l of lines) {
      let piece = [l[0]];
      for (let i = 1; i < l.length; i++) {
        if (Math.abs(l[i][0] - l[i - 1][0]) > 180 || onCut(l[i - 1], l[i])) {
          if (piece.length > 1) pieces.push(piece);
          piece = [];
        }
        piece.push(l[i]);
      }
      if (piece.length > 1) pieces.push(piece);
    }
    return pieces.map((p) => p.map(([lon, lat]) => [toX(lon), toY(lat)]));
  };
  const borders = topojson.mesh(atlas, atlas.objects.countries, (a, b) => a !== b);
  for (const l of project(borders.coordinates)) line(l, 2, border);
  const coasts = topojson.mesh(atlas, atlas.objects.countries, (a, b) => a === b);
  for (const l of project(coasts.coordinates)) line(l, 2, coast);
  return pixels;
}

// The Blue Marble starts at -180: every row is moved 5 degrees to the right, wrapping, with
// linear interpolation for the fraction of a pixel.
function shiftedRelief(earth) {
  const { width, height, pixels } = earth;
  const out = Buffer.alloc(width * height * 3);
  const shift = (-180 - LeftLongitude) / 360 * width;
  const whole = Math.floor(shift), part = shift - whole;
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++) {
      const a = ((x - whole) % width + width) % width, b = (a - 1 + width) % width;
      for (let k = 0; k < 3; k++)
        out[3 * (y * width + x) + k] = Math.round(
          pixels[3 * (y * width + a) + k] * (1 - part) + pixels[3 * (y * width + b) + k] * part);
    }
  return out;
}

writePpm(path.join(outFolder, 'basic.ppm'), 4096, 2048, basicMap(4096, 2048));
const earth = readPpm(earthPpm);
writePpm(path.join(outFolder, 'relief.ppm'), earth.width, earth.height, shiftedRelief(earth));
