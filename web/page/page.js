// The page half of the web front end: canvas and drawing primitives, touch and mouse, the
// browser services the C++ side calls (window.gvPage), the house adverts, and the test interface
// window.gloamveil. Input is only queued here; the game consumes it at the start of each frame.
'use strict';

(function () {
  const STAGE_W = 800;
  const STAGE_H = 480;
  const NOTICE = { hidden: 1, shown: 2, network: 3, adClosed: 4, adRewarded: 5 };
  const QUERY = { bounds: 1, frame: 2, field: 3, record: 4, status: 5, level: 6, panel: 7, frameNumber: 8 };
  const KEY = { back: 0, menu: 1, search: 2 };
  const params = new URLSearchParams(location.search);
  const recording = params.has('record');
  // Seconds a rewarded demo video runs before it pays out; a number in the address may shorten it.
  const rewardSeconds = Math.max(0, Number(params.get('adseconds') ?? 5) || 0);
  const startup = {}; // page-clock milestones of the start, for the figures
  const fetchBytes = (name, priority) => fetch(name, { priority }).then((r) => {
    if (!r.ok) throw new Error(name + ': HTTP ' + r.status);
    return r.arrayBuffer();
  });
  // The packed art: the screens the app starts on first; the levels once the first frame is
  // drawn, read a section at a time with the browser free to draw between two.
  const artFirst = fetchBytes('art-first.gva').then((b) => {
    startup.artMs = performance.now();
    return b;
  });
  // The rest of the art, read only after the first frame, is asked for once the page has painted
  // (or, should no paint be reported, once the program is in), so that the program and the first
  // screens have the line to themselves while the first paint is made. The settings are not
  // held back: the program's start waits for them.
  let paintedNow;
  const painted = new Promise((res) => { paintedNow = res; });
  if (window.PerformanceObserver && PerformanceObserver.supportedEntryTypes?.includes('paint')) {
    new PerformanceObserver((list, seen) => {
      seen.disconnect();
      paintedNow();
    }).observe({ type: 'paint', buffered: true });
  }
  // The rest of the art waits for the program too: on a slow line the two share it otherwise,
  // and the program is what the first frame waits for.
  let moduleInNow;
  const moduleIn = new Promise((res) => { moduleInNow = res; });
  const artRest = Promise.all([painted, moduleIn]).then(() => fetchBytes('art-rest.gva', 'low'));

  const canvas = document.getElementById('stage');
  const screenCtx = canvas.getContext('2d', { alpha: false });
  let ctx = screenCtx; // the drawing target: the screen, or a glow's layer
  let mod = null;
  let handle = 0;
  let stopped = false;
  let scaleX = 1;
  let scaleY = 1;
  // The canvas holds nothing of the last frame (resized, or its context lost and restored): the
  // game draws the next frame whole, where otherwise it leaves a frame like the last one be.
  let blank = true;
  canvas.addEventListener('contextrestored', () => {
    blank = true;
    wake();
  });

  // --- drawing primitives (called from the renderer in C++) -----------------------------------

  const colours = new Map();
  function colour(rgb, alpha) {
    const key = rgb * 256 + Math.round(alpha * 255);
    let s = colours.get(key);
    if (s === undefined) {
      s = 'rgba(' + ((rgb >> 16) & 255) + ',' + ((rgb >> 8) & 255) + ',' + (rgb & 255) + ',' +
        alpha + ')';
      colours.set(key, s);
    }
    return s;
  }
  const ALIGN = ['left', 'center', 'right'];
  const texts = [];
  let lastFill = '';
  let lastStroke = '';
  let lastWidth = -1;
  let lastFont = '';
  let lastAlign = '';
  let clipped = false; // the frame draws within a part of the canvas

  const fontOf = (size, bold) => (bold ? 'bold ' : '') + size + 'px system-ui, sans-serif';
  // Fonts the art's texts use, not yet used here: the browser finds a face and sizes it the first
  // time a font is set and measured, milliseconds each, so that is done between frames.
  const fontsToMeet = [];

  // Light: how a shape's colours meet what is under them (Blend in platform/art.hpp).
  const BLENDS = ['source-over', 'multiply', 'screen', 'lighter'];
  let nextGradient = null; // the next shape's fill, when a gradient
  // A shape's outline as the current path.
  function outline(kind, x, y, w, h, radius, pts) {
    ctx.beginPath();
    if (kind === 0) ctx.rect(x, y, w, h);
    else if (kind === 1) ctx.roundRect(x, y, w, h, Math.min(radius, w / 2, h / 2));
    else if (kind === 2) ctx.ellipse(x + w / 2, y + h / 2, Math.abs(w / 2), Math.abs(h / 2), 0, 0, 2 * Math.PI);
    else if (pts) {
      ctx.moveTo(pts[0], pts[1]);
      for (let i = 2; i < pts.length; i += 2) ctx.lineTo(pts[i], pts[i + 1]);
      if (kind === 4) ctx.closePath();
    }
  }

  function fillStyle(s) {
    if (s !== lastFill) ctx.fillStyle = lastFill = s;
  }
  function fillWith(gradient, rgb, alpha) {
    if (!gradient) return fillStyle(colour(rgb, alpha));
    ctx.fillStyle = gradient;
    lastFill = '';
  }

  const r = {
    ctx,
    // A frame draws over the whole canvas (w 0) or within the device box that changed: there
    // what the canvas showed goes, and the items over it are drawn anew.
    begin(x, y, w, h) {
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.shadowBlur = 0;
      ctx.shadowColor = 'rgba(0,0,0,0)';
      ctx.globalCompositeOperation = 'source-over';
      nextGradient = null;
      if (w > 0) {
        ctx.save();
        ctx.beginPath();
        ctx.rect(x, y, w, h);
        ctx.clip();
        clipped = true;
      }
      ctx.fillStyle = lastFill = '#000000';
      ctx.fillRect(0, 0, canvas.width, canvas.height); // within the clip, when there is one
      ctx.textBaseline = 'middle';
    },
    end() {
      if (clipped) {
        clipped = false;
        ctx.restore(); // the styles set since the clip go with it
        lastFill = lastStroke = lastFont = lastAlign = '';
        lastWidth = -1;
      }
      if (overlays.length > 0) drawOverlays();
    },
    shape(kind, x, y, w, h, radius, pts, fill, fa, stroke, sa, sw) {
      const fills = fill >= 0 && fa > 0 && kind !== 3;
      const strokes = stroke >= 0 && sa > 0 && sw > 0;
      const gradient = nextGradient;
      nextGradient = null;
      if (!fills && !strokes) return; // an invisible hit area
      if (glowing) {
        if (pts) for (let i = 0; i < pts.length; i += 2) cover(pts[i] - sw, pts[i + 1] - sw, 2 * sw, 2 * sw);
        else cover(x - sw, y - sw, w + 2 * sw, h + 2 * sw);
      }
      if (kind === 0 && !strokes) {
        fillWith(gradient, fill, fa);
        ctx.fillRect(x, y, w, h);
        return;
      }
      outline(kind, x, y, w, h, radius, pts);
      if (fills) {
        fillWith(gradient, fill, fa);
        ctx.fill();
      }
      if (strokes) {
        const s = colour(stroke, sa);
        if (s !== lastStroke) ctx.strokeStyle = lastStroke = s;
        if (sw !== lastWidth) ctx.lineWidth = lastWidth = sw;
        ctx.stroke();
      }
    },
    // The next shape's fill; stops as at, rgb, alpha.
    gradient(radial, x0, y0, r0, x1, y1, r1, stops) {
      const g = radial ? ctx.createRadialGradient(x0, y0, r0, x1, y1, r1)
        : ctx.createLinearGradient(x0, y0, x1, y1);
      for (let i = 0; i < stops.length; i += 3) g.addColorStop(stops[i], colour(stops[i + 1], stops[i + 2]));
      nextGradient = g;
    },
    // A shadow (alpha 0: none) and a blend for the next shape, until lightOff.
    light(rgb, alpha, blur, dx, dy, blend) {
      if (alpha > 0) {
        ctx.shadowColor = colour(rgb, alpha);
        ctx.shadowBlur = blur;
        ctx.shadowOffsetX = dx;
        ctx.shadowOffsetY = dy;
      }
      ctx.globalCompositeOperation = BLENDS[blend] ?? 'source-over';
    },
    lightOff() {
      ctx.shadowColor = 'rgba(0,0,0,0)';
      ctx.shadowBlur = 0;
      ctx.shadowOffsetX = 0;
      ctx.shadowOffsetY = 0;
      ctx.globalCompositeOperation = 'source-over';
    },
    // What follows shows only inside the outline, until maskOff.
    maskOn(kind, x, y, w, h, radius, pts) {
      ctx.save();
      outline(kind, x, y, w, h, radius, pts);
      ctx.clip();
    },
    maskOff() {
      ctx.restore(); // the styles set inside go with it
      lastFill = lastStroke = lastFont = lastAlign = '';
      lastWidth = -1;
    },
    textDef(id, text, size, bold, align, rgb, alpha) {
      texts[id] = {
        lines: text.split('\n'),
        font: fontOf(size, bold),
        size,
        align: ALIGN[align] ?? 'left',
        colour: colour(rgb, alpha),
      };
    },
    text(id, x, y, w, h, shown) {
      const t = texts[id];
      if (!t) return;
      const lines = shown === undefined ? t.lines : shown.split('\n');
      if (glowing) cover(x - t.size, y - t.size, Math.max(w, t.size * 20) + 2 * t.size, h + 2 * t.size);
      if (t.font !== lastFont) ctx.font = lastFont = t.font;
      if (t.align !== lastAlign) ctx.textAlign = lastAlign = t.align;
      fillStyle(t.colour);
      const ax = t.align === 'left' ? x : t.align === 'center' ? x + w / 2 : x + w;
      const lh = t.size * 1.2;
      let ly = y + h / 2 - ((lines.length - 1) * lh) / 2;
      for (const line of lines) {
        // A line wider than its box is condensed into it, as a fixed text field would show it.
        if (w > 0) ctx.fillText(line, ax, ly, w);
        else ctx.fillText(line, ax, ly);
        ly += lh;
      }
    },
    font(size, bold) {
      fontsToMeet.push(fontOf(size, bold));
    },
    transform(a, b, c, d, e, f) {
      ctx.setTransform(a, b, c, d, e, f);
      if (glowing) glowing.m = [a, b, c, d, e, f];
    },
    // A glow is made from the branch's outline: the branch is drawn into a layer, and at its end
    // the layer and its glow go onto the screen together.
    glow(on, rgb, alpha, blur, strength, inner, knockout) {
      if (!on) {
        if (glowing) composeGlow();
        return;
      }
      const layer = glowLayer(0);
      layer.ctx.setTransform(1, 0, 0, 1, 0, 0);
      layer.ctx.clearRect(0, 0, canvas.width, canvas.height);
      glowing = { colour: colour(rgb, Math.min(1, alpha)), blur, strength, inner, knockout,
        m: [1, 0, 0, 1, 0, 0], box: [Infinity, Infinity, -Infinity, -Infinity] };
      glowBase = ctx;
      ctx = layer.ctx;
      ctx.textBaseline = 'middle';
      lastFill = lastStroke = lastFont = lastAlign = '';
      lastWidth = -1;
    },
  };

  // --- images (the art's bitmaps) ----------------------------------------------------------------

  // Fetched once the first frame is on screen: first what a frame meets and has not (the room on
  // screen), then in the order the game gives (gvPage.imageOrder: the current room's, its
  // neighbours', the rest of the level's), IMAGE_FETCHES at a time; decoded off the main thread
  // (createImageBitmap on the fetched bytes). Until one is in, the renderer draws nothing for it:
  // the vector art under it shows. The decoded pixels are held up to IMAGE_BYTES; past that the
  // longest unused go (their bytes stay, so they come back without the network).
  const IMAGE_FETCHES = 3;
  const IMAGE_BYTES = 40 << 20; // about the room on screen and a neighbour's, as painted
  const IMAGE_IDLE_MS = 2000; // an image a frame drew less long ago than this is not let go
  const images = new Map(); // src: {src, state, blob, bitmap, used, bytes}
  const imageById = [];
  let imageQueue = []; // entries in fetch order
  let imageFetching = 0;
  let imageBytes = 0;
  let imagesOpen = false; // the first frame is on screen
  // The release names its files with content hashes (web/release.py): images.json lists them.
  let imageUrl = (src) => src;
  const imageList = painted.then(() => fetch('images.json', { priority: 'low' }))
    .then((res) => (res.ok ? res.json() : { images: [] }))
    .then((m) => {
      const urls = new Map();
      for (const u of m.images || []) urls.set(u.replace(/\.[0-9a-f]{10}(\.[A-Za-z0-9]+)$/, '$1'), u);
      imageUrl = (src) => urls.get(src) ?? src;
    }, () => {});
  function imageEntry(src) {
    let e = images.get(src);
    if (!e) {
      e = { src, state: 0, blob: null, bitmap: null, used: 0, bytes: 0 };
      images.set(src, e);
    }
    return e;
  }
  // e to the front of the queue (a frame wants it), or to the back (an order names it).
  function wantImage(e, now) {
    if (e.bitmap || e.state === 2) return;
    const at = imageQueue.indexOf(e);
    if (at >= 0 && !now) return;
    if (at >= 0) imageQueue.splice(at, 1);
    if (now) imageQueue.unshift(e);
    else imageQueue.push(e);
    e.state = 1;
    pumpImages();
  }
  function pumpImages() {
    if (!imagesOpen || stopped) return;
    while (imageFetching < IMAGE_FETCHES && imageQueue.length > 0) loadImage(imageQueue.shift());
  }
  async function loadImage(e) {
    e.state = 2;
    imageFetching++;
    try {
      await imageList;
      if (!e.blob) {
        const res = await fetch(imageUrl(e.src), { priority: e.used ? 'high' : 'low' });
        if (!res.ok) throw new Error('HTTP ' + res.status);
        e.blob = await res.blob();
      }
      // Fetched ahead and not drawn yet: decoded ahead only while there is room for it; else its
      // bytes wait for the frame that needs it.
      if (!e.used && imageBytes > IMAGE_BYTES / 2) {
        e.state = 0;
        imageFetching--;
        pumpImages();
        return;
      }
      e.bitmap = await createImageBitmap(e.blob);
      e.bytes = e.bitmap.width * e.bitmap.height * 4;
      imageBytes += e.bytes;
      e.state = 3;
      trimImages();
      gvPage.imageArrived?.(); // a frame to show it in, when frames are not drawn all the time
    } catch (err) {
      e.state = 4; // the vector art stays
      gvPage.log('art: image ' + e.src + ' not shown (' + (err && err.message) + ')');
    }
    imageFetching--;
    pumpImages();
  }
  function trimImages() {
    if (imageBytes <= IMAGE_BYTES) return;
    const now = performance.now();
    const idle = [...images.values()].filter((e) => e.bitmap && now - e.used > IMAGE_IDLE_MS)
      .sort((a, b) => a.used - b.used);
    for (const e of idle) {
      if (imageBytes <= IMAGE_BYTES) break;
      e.bitmap.close();
      e.bitmap = null;
      e.state = 0;
      imageBytes -= e.bytes;
    }
  }
  Object.assign(r, {
    imageDef(id, src) {
      imageById[id] = imageEntry(src);
    },
    // 1 when the image can be drawn; else it is asked for, ahead of the rest.
    imageReady(id) {
      const e = imageById[id];
      if (!e) return 0;
      e.used = performance.now();
      if (e.bitmap) return 1;
      if (e.state === 0 || e.state === 1) wantImage(e, true);
      return 0;
    },
    image(id, x, y, w, h, part, sx, sy, sw, sh) {
      const b = imageById[id]?.bitmap;
      if (!b) return;
      if (glowing) cover(x, y, w, h);
      if (part) ctx.drawImage(b, sx, sy, sw, sh, x, y, w, h);
      else ctx.drawImage(b, x, y, w, h);
    },
  });

  // --- motion over the frames (a room's cross-fade, a pickup's lift) ---------------------------

  // Drawn over a frame once it is drawn, and visual only: the game goes on under it. The renderer
  // draws frames whole while any runs (overlays() says), and once more after.
  const FADE_MS = 240;
  const LIFT_MS = 420;
  const stillMotion = window.matchMedia('(prefers-reduced-motion: reduce)');
  let overlays = [];
  let sprite = null; // the last piece drawn on its own: its canvas and device box
  function motionCanvas(w, h) {
    const c = document.createElement('canvas');
    c.width = Math.max(1, Math.ceil(w));
    c.height = Math.max(1, Math.ceil(h));
    return c;
  }
  function drawOverlays() {
    const now = performance.now();
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    for (const o of overlays) {
      const t = Math.min(1, (now - o.start) / o.ms);
      const ease = 1 - (1 - t) * (1 - t);
      if (o.kind === 'fade') {
        ctx.globalAlpha = 1 - ease;
        ctx.drawImage(o.canvas, 0, 0);
      } else {
        const [x0, y0, w0, h0] = o.from;
        const [x1, y1, w1, h1] = o.to;
        // Up out of the scene first, then into the panel.
        const lift = Math.sin(Math.PI * t) * 0.15 * h0;
        ctx.globalAlpha = 1 - 0.6 * ease;
        ctx.drawImage(o.canvas, x0 + (x1 - x0) * ease, y0 + (y1 - y0) * ease - lift,
          w0 + (w1 - w0) * ease, h0 + (h1 - h0) * ease);
      }
    }
    ctx.restore();
  }
  Object.assign(r, {
    // 1 while motion is drawn over the frames.
    overlays() {
      const now = performance.now();
      if (overlays.length > 0) overlays = overlays.filter((o) => now - o.start < o.ms);
      return overlays.length > 0 ? 1 : 0;
    },
    // The screen as it stands, faded out over the next frames.
    fadeFrom() {
      if (stillMotion.matches || blank) return;
      const c = motionCanvas(canvas.width, canvas.height);
      c.getContext('2d').drawImage(canvas, 0, 0);
      overlays = overlays.filter((o) => o.kind !== 'fade');
      overlays.push({ kind: 'fade', canvas: c, start: performance.now(), ms: FADE_MS });
    },
    // A piece drawn on its own, between these two calls, into a layer of its own.
    spriteBegin() {
      const l = glowLayer(3);
      l.ctx.setTransform(1, 0, 0, 1, 0, 0);
      l.ctx.clearRect(0, 0, l.canvas.width, l.canvas.height);
      ctx = l.ctx;
      ctx.textBaseline = 'middle';
      lastFill = lastStroke = lastFont = lastAlign = '';
      lastWidth = -1;
    },
    spriteEnd(x0, y0, x1, y1) {
      const from = layers[3].canvas;
      ctx = screenCtx;
      lastFill = lastStroke = lastFont = lastAlign = '';
      lastWidth = -1;
      const x = Math.max(0, Math.floor(x0));
      const y = Math.max(0, Math.floor(y0));
      const w = Math.min(canvas.width, Math.ceil(x1)) - x;
      const h = Math.min(canvas.height, Math.ceil(y1)) - y;
      if (w <= 0 || h <= 0) return;
      const c = motionCanvas(w, h);
      c.getContext('2d').drawImage(from, x, y, w, h, 0, 0, w, h);
      sprite = { canvas: c, box: [x, y, w, h] };
    },
    // The last piece drawn on its own, lifted toward the box (device px).
    lift(x, y, w, h) {
      const s = sprite;
      sprite = null;
      if (!s || stillMotion.matches) return;
      // Its shape kept, fitted into the box.
      const k = Math.min(w / s.box[2], h / s.box[3], 1);
      const to = [x + (w - s.box[2] * k) / 2, y + (h - s.box[3] * k) / 2, s.box[2] * k, s.box[3] * k];
      overlays.push({ kind: 'lift', canvas: s.canvas, from: s.box, to, start: performance.now(), ms: LIFT_MS });
    },
  });

  // --- glows (outer, inner, knockout) -----------------------------------------------------------

  let glowing = null; // the glow being drawn into a layer: its look and the device box it covers
  let glowBase = screenCtx; // what the glow goes onto
  const layers = [];
  function glowLayer(i) {
    let l = layers[i];
    if (!l) {
      const c = document.createElement('canvas');
      l = layers[i] = { canvas: c, ctx: c.getContext('2d') };
    }
    if (l.canvas.width !== canvas.width || l.canvas.height !== canvas.height) {
      l.canvas.width = canvas.width;
      l.canvas.height = canvas.height;
    }
    return l;
  }
  // The device-pixel box of a primitive's (x, y, w, h) under the current transform.
  function cover(x, y, w, h) {
    const [a, b, c, d, e, f] = glowing.m;
    const box = glowing.box;
    for (const [px, py] of [[x, y], [x + w, y], [x, y + h], [x + w, y + h]]) {
      const dx = a * px + c * py + e;
      const dy = b * px + d * py + f;
      box[0] = Math.min(box[0], dx);
      box[1] = Math.min(box[1], dy);
      box[2] = Math.max(box[2], dx);
      box[3] = Math.max(box[3], dy);
    }
  }
  function composeGlow() {
    const g = glowing;
    glowing = null;
    const layer = layers[0];
    ctx = glowBase; // the screen, or a piece's own layer
    lastFill = lastStroke = lastFont = lastAlign = '';
    lastWidth = -1;
    // Work only on the branch's box with room for the blur around it.
    const sigma = Math.max(0.5, g.blur / 2);
    const pad = Math.ceil(3 * sigma) + 2;
    const x0 = Math.max(0, Math.floor(g.box[0]) - pad);
    const y0 = Math.max(0, Math.floor(g.box[1]) - pad);
    const x1 = Math.min(canvas.width, Math.ceil(g.box[2]) + pad);
    const y1 = Math.min(canvas.height, Math.ceil(g.box[3]) + pad);
    if (x1 <= x0 || y1 <= y0) return;
    const w = x1 - x0;
    const h = y1 - y0;
    const shape = glowLayer(1).ctx;
    const glow = glowLayer(2).ctx;
    for (const c of [shape, glow]) {
      c.setTransform(1, 0, 0, 1, 0, 0);
      c.globalCompositeOperation = 'source-over';
      c.filter = 'none';
      c.clearRect(0, 0, w, h);
    }
    // What is blurred: the branch's outline for an outer glow, all around it for an inner one.
    if (g.inner) {
      shape.fillStyle = '#000';
      shape.fillRect(0, 0, w, h);
      shape.globalCompositeOperation = 'destination-out';
    }
    shape.drawImage(layer.canvas, x0, y0, w, h, 0, 0, w, h);
    glow.filter = 'blur(' + sigma + 'px)';
    glow.drawImage(shape.canvas, 0, 0, w, h, 0, 0, w, h);
    glow.filter = 'none';
    glow.globalCompositeOperation = 'source-in';
    glow.fillStyle = g.colour;
    glow.fillRect(0, 0, w, h);
    // An inner glow stays inside the outline; an outer knockout keeps only what lies outside it.
    glow.globalCompositeOperation = g.inner ? 'destination-in' : 'destination-out';
    if (g.inner || g.knockout) glow.drawImage(layer.canvas, x0, y0, w, h, 0, 0, w, h);
    glow.globalCompositeOperation = 'source-over';
    // An outer glow lies behind the branch, an inner one over it.
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    if (!g.knockout && g.inner) ctx.drawImage(layer.canvas, x0, y0, w, h, x0, y0, w, h);
    // Strength thickens the glow: the glow laid on again, the last time in part.
    for (let k = Math.min(8, Math.max(1, g.strength)); k > 0; k -= 1) {
      ctx.globalAlpha = Math.min(1, k);
      ctx.drawImage(glow.canvas, 0, 0, w, h, x0, y0, w, h);
    }
    ctx.globalAlpha = 1;
    if (!g.knockout && !g.inner) ctx.drawImage(layer.canvas, x0, y0, w, h, x0, y0, w, h);
    ctx.restore();
  }
  // Exact fit: the 800 x 480 stage fills the window, each axis on its own, at device resolution up
  // to MAX_PIXEL_RATIO device pixels a CSS pixel. A frame's raster and each new canvas buffer cost
  // in proportion to the pixels: a 3x phone's screen is 2.25 times the work of 2x for edges that,
  // at a phone's distance, look alike.
  const MAX_PIXEL_RATIO = 2;
  function fit() {
    const dpr = Math.min(MAX_PIXEL_RATIO, window.devicePixelRatio || 1);
    const cssW = canvas.clientWidth || window.innerWidth;
    const cssH = canvas.clientHeight || window.innerHeight;
    const w = Math.max(1, Math.round(cssW * dpr));
    const h = Math.max(1, Math.round(cssH * dpr));
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
      blank = true;
      lastFill = lastStroke = lastFont = lastAlign = '';
      lastWidth = -1;
    }
    scaleX = w / STAGE_W;
    scaleY = h / STAGE_H;
  }

  function toStage(clientX, clientY) {
    const b = canvas.getBoundingClientRect();
    return [((clientX - b.left) * STAGE_W) / b.width, ((clientY - b.top) * STAGE_H) / b.height];
  }

  // --- sound ------------------------------------------------------------------------------------

  let audio = null;
  let master = null; // the analyser every sound goes through
  let unlocked = false;
  let music = null; // {name, source} of the playing loop
  let pendingMusic = null; // asked for before the first touch
  const buffers = new Map();
  const playingOnce = new Set();
  const played = {}; // name: times started, for the test interface
  const playedAs = {}; // name: how it last played, 'file' or 'tones'

  // An empty buffer for the tones and what writes the samples of its note n.
  function toneSamples(tones, note) {
    const rate = audio.sampleRate;
    const per = Math.max(1, Math.round(note * rate));
    const buffer = audio.createBuffer(1, per * tones.length, rate);
    const data = buffer.getChannelData(0);
    const edge = Math.min(per / 4, rate * 0.01);
    const write = (n) => {
      const hz = tones[n];
      for (let i = 0; i < per; i++) {
        const env = Math.min(1, i / edge, (per - i) / edge);
        data[n * per + i] = 0.25 * env * Math.sin((2 * Math.PI * hz * i) / rate);
      }
    };
    return { buffer, write };
  }

  function toneBuffer(name, tones, note) {
    let b = buffers.get(name);
    if (b) return b;
    const t = toneSamples(tones, note);
    for (let n = 0; n < tones.length; n++) t.write(n);
    buffers.set(name, (b = t.buffer));
    return b;
  }

  // A loop's samples, tens of milliseconds on a slow phone the first time it plays, made a few
  // notes a task (SLICE_MS each), so that no frame waits long for them; then done(), at once when
  // they are made already.
  function toneBufferInSlices(name, tones, note, done) {
    if (buffers.has(name)) return done();
    const t = toneSamples(tones, note);
    let n = 0;
    const more = () => {
      if (stopped) return;
      const t0 = performance.now();
      do t.write(n++); while (n < tones.length && performance.now() - t0 < SLICE_MS);
      if (n < tones.length) return setTimeout(more);
      buffers.set(name, t.buffer);
      done();
    };
    setTimeout(more);
  }

  function startSound(name, tones, note, loop) {
    return startBuffer(name, toneBuffer(name, tones, note), loop, loop ? 0.35 : 1, 0, 0, 'tones');
  }

  function startBuffer(name, buffer, loop, level, loopStart, loopEnd, how) {
    const src = audio.createBufferSource();
    src.buffer = buffer;
    src.loop = loop;
    if (loop && loopEnd > loopStart) {
      src.loopStart = loopStart;
      src.loopEnd = loopEnd;
    }
    const gain = audio.createGain();
    gain.gain.value = level;
    src.connect(gain).connect(master || audio.destination);
    // A loop starts on its first point: what lies before it is the end of the period, there
    // only so that the join holds whatever delay the decoder added.
    src.start(0, loop ? loopStart : 0);
    played[name] = (played[name] || 0) + 1;
    playedAs[name] = how;
    return src;
  }

  // The recorded sounds: each file fetched once after the first frame (the page has the line to
  // itself before it), decoded by the browser's decoder, off the main thread, once a touch has made
  // the audio context. Effects are decoded as they come; a music file only when it is asked for,
  // and only the playing one is kept decoded (a minute of stereo is 20 MB of samples). A file that
  // cannot be fetched or decoded plays as its tones.
  const LATE_MS = 250; // an effect asked for while its file is still decoding waits this long
  const files = new Map(); // file: {music, bytes: Promise, buffer, decoding: Promise, failed}
  let musicFile = null; // the one music file kept decoded
  function soundFiles(text) {
    for (const line of text.split('\n')) {
      const [kind, file] = line.split(' ');
      if (!file || files.has(file)) continue;
      // bytes: a promise from the start, kept when the fetch is made after the first frame.
      const f = { music: kind === 'music', fetched: false, buffer: null, decoding: null, failed: false };
      f.bytes = new Promise((res) => { f.give = res; });
      files.set(file, f);
    }
    ready.then(() => setTimeout(fetchSounds));
  }
  // The build's names of the files (sound.json: the release gives each a hashed name), or none.
  let soundNames = null;
  const unhashed = (n) => n.replace(/\.[0-9a-f]{10}(\.[A-Za-z0-9]+)$/, '$1');
  function fetchSounds() {
    soundNames ||= fetch('sound.json').then((r) => (r.ok ? r.json() : [])).catch(() => [])
      .then((list) => new Map(list.map((n) => [unhashed(n), n])));
    soundNames.then(fetchSoundFiles);
  }
  function fetchSoundFiles(names) {
    // Effects first: they are small, and a touch may want one at once; then the menus' piece.
    const rank = (file, f) => (f.music ? (/menu/.test(file) ? 1 : 2) : 0);
    const order = [...files].sort((a, b) => rank(...a) - rank(...b));
    for (const [file, f] of order) {
      if (f.fetched || stopped) continue;
      f.fetched = true;
      f.give(fetchBytes(names.get(file) || file, 'low').catch((e) => {
        f.failed = true;
        gvPage.log('sound: ' + file + ' cannot be fetched (' + e.message + '): its tones stand in');
        return null;
      }));
    }
  }
  function decode(file, f) {
    if (f.buffer) return Promise.resolve(f.buffer);
    if (f.decoding) return f.decoding;
    f.decoding = f.bytes.then((bytes) => {
      if (!bytes) throw new Error('not fetched');
      // The callback form is the one every browser has; the copy keeps the fetched bytes whole
      // (decoding takes them), so that a music file can be decoded again when it comes back.
      return new Promise((res, rej) => audio.decodeAudioData(bytes.slice(0), res, rej));
    }).then((buffer) => {
      f.decoding = null;
      // A piece that is no longer asked for is not kept: only the playing one stays decoded.
      if (!f.music || musicFile === f) f.buffer = buffer;
      return buffer;
    }, (e) => {
      f.decoding = null;
      if (!f.failed) gvPage.log('sound: ' + file + ' cannot be decoded (' + (e && e.message || e) + '): its tones stand in');
      f.failed = true;
      throw e;
    });
    return f.decoding;
  }
  function decodeEffects() {
    for (const [file, f] of files) if (!f.music) decode(file, f).catch(() => {});
  }
  // Plays a sound from its file when it can: true when it is (or will be) played so.
  function playFile(name, tones, note, loop, file, loopStart, loopEnd) {
    const f = files.get(file);
    if (!f || f.failed) return false;
    if (loop) {
      stopMusic();
      const m = (music = { name, source: null });
      if (musicFile && musicFile !== f) musicFile.buffer = null;
      musicFile = f;
      decode(file, f).then((buffer) => {
        if (music === m && !stopped) m.source = startBuffer(name, buffer, true, 0.6, loopStart, loopEnd, 'file');
      }, () => {
        if (music === m && !stopped) toneBufferInSlices(name, tones, note, () => { if (music === m && !stopped) m.source = startSound(name, tones, note, true); });
      });
      return true;
    }
    if (f.buffer) {
      once(startBuffer(name, f.buffer, false, 0.9, 0, 0, 'file'));
      return true;
    }
    const asked = performance.now();
    decode(file, f).then((buffer) => {
      if (!stopped && performance.now() - asked < LATE_MS) once(startBuffer(name, buffer, false, 0.9, 0, 0, 'file'));
    }, () => { if (!stopped) once(startSound(name, tones, note, false)); });
    return true;
  }
  function once(src) {
    playingOnce.add(src);
    src.onended = () => playingOnce.delete(src);
  }

  function stopMusic() {
    if (music) {
      try { music.source?.stop(); } catch (e) { /* already stopped */ }
      music = null;
    }
  }

  // Mobile browsers keep audio silent until a gesture starts it.
  function unlockAudio() {
    if (unlocked) return;
    try {
      audio = audio || new (window.AudioContext || window.webkitAudioContext)();
      audio.resume();
      // Everything sounds through one analyser: the test interface reads the level there.
      if (!master && audio.createAnalyser) {
        master = audio.createAnalyser();
        master.fftSize = 2048;
        master.connect(audio.destination);
      }
      unlocked = true;
    } catch (e) {
      gvPage.log('sound: Web Audio is not available');
      return;
    }
    decodeEffects();
    if (pendingMusic) {
      const m = pendingMusic;
      pendingMusic = null;
      gvPage.sound(m.name, m.tones, m.note, true, m.file, m.loopStart, m.loopEnd);
    }
  }

  // --- adverts ----------------------------------------------------------------------------------

  const banners = new Map();
  function overlay(cls) {
    const d = document.createElement('div');
    d.className = cls;
    document.body.appendChild(d);
    return d;
  }

  function screenDialog(cls, name) {
    const d = overlay(cls);
    d.setAttribute('role', 'dialog');
    d.setAttribute('aria-label', name);
    return d;
  }

  function fullAdvert(id, rewarded) {
    const d = overlay('gv-advert');
    d.setAttribute('role', 'dialog');
    d.setAttribute('aria-modal', 'true');
    d.setAttribute('aria-label', rewarded ? 'Demo rewarded video advert' : 'Demo advert');
    d.innerHTML =
      '<div class="gv-advert-label">Demo advert</div>' +
      '<div class="gv-advert-body"><div class="gv-advert-title">Gloamveil</div>' +
      '<div class="gv-advert-text">' + (rewarded ? 'A demo rewarded video' : 'A demo interstitial') +
      ' from the house: no real advertiser.</div><div class="gv-advert-count"></div></div>' +
      '<button class="gv-advert-close" type="button"></button>';
    const close = d.querySelector('.gv-advert-close');
    const count = d.querySelector('.gv-advert-count');
    let left = rewarded ? rewardSeconds : 0;
    let timer = 0;
    const ready = () => {
      close.disabled = false;
      close.textContent = rewarded ? 'Close: reward earned' : 'Close';
      if (rewarded) notice(NOTICE.adRewarded, id);
    };
    if (left > 0) {
      close.disabled = true;
      close.textContent = 'Reward in ' + left + ' s';
      count.textContent = '\u25B6 video playing';
      timer = setInterval(() => {
        left -= 1;
        if (left > 0) {
          close.textContent = 'Reward in ' + left + ' s';
          return;
        }
        clearInterval(timer);
        count.textContent = '\u25A0 video finished';
        ready();
      }, 1000);
    } else {
      ready();
    }
    if (audio && unlocked) audio.suspend();
    const finish = (e) => {
      e.preventDefault();
      e.stopPropagation();
      if (close.disabled) return;
      clearInterval(timer);
      d.remove();
      if (audio && unlocked) audio.resume();
      notice(NOTICE.adClosed, id);
    };
    close.addEventListener('click', finish);
    // A touch on an advert must not reach the game below it.
    for (const t of ['touchstart', 'touchend', 'mousedown', 'mouseup'])
      d.addEventListener(t, (e) => e.stopPropagation());
  }

  // --- services the C++ side calls --------------------------------------------------------------

  let wakeLock = null;
  let wantAwake = false;
  async function requestWake() {
    if (!wantAwake || wakeLock || !navigator.wakeLock || document.visibilityState !== 'visible') return;
    try {
      wakeLock = await navigator.wakeLock.request('screen');
      wakeLock.addEventListener('release', () => { wakeLock = null; });
    } catch (e) {
      gvPage.log('app: screen wake lock refused (' + e.name + ')');
    }
  }

  // A failure on what the offline copy gave (a module that will not compile, art that will not
  // unpack): the service worker drops that copy and fetches it again, and the page loads anew
  // (offline, the worker's launch says the game needs the network). Once a session, so that a
  // fault of the build itself still shows its error.
  function repairOnce(text) {
    const worker = navigator.serviceWorker?.controller;
    if (!worker) return false;
    try {
      if (sessionStorage.getItem('gv-repair')) return false;
      sessionStorage.setItem('gv-repair', '1');
    } catch (e) {
      return false;
    }
    console.error(text);
    const reply = new MessageChannel();
    reply.port1.onmessage = () => location.reload();
    worker.postMessage({ type: 'gv-repair' }, [reply.port2]);
    return true;
  }

  const gvPage = {
    r,
    imageArrived: () => askFrame(), // one frame draws it
    log(text) { console.log(text); },
    fatal(text) {
      stopped = true;
      if (repairOnce(text)) return;
      const d = screenDialog('gv-screen gv-fatal', 'Gloamveil cannot start');
      d.innerHTML = '<h1>Gloamveil cannot start</h1><pre></pre>';
      d.querySelector('pre').textContent = text;
      console.error(text);
    },
    soundFiles,
    sound(name, tones, note, loop, file, loopStart, loopEnd) {
      if (!unlocked) {
        if (loop) pendingMusic = { name, tones, note, file, loopStart, loopEnd };
        return;
      }
      if (file && playFile(name, tones, note, loop, file, loopStart, loopEnd)) return;
      if (tones.length === 0) return;
      if (loop) {
        stopMusic();
        const m = (music = { name, source: null });
        // A loop not made yet is not made in the frame that asked for it: in tasks of its own.
        toneBufferInSlices(name, tones, note, () => { if (music === m && !stopped) m.source = startSound(name, tones, note, true); });
        return;
      }
      once(startSound(name, tones, note, false));
    },
    soundStop() {
      pendingMusic = null;
      stopMusic();
      for (const s of playingOnce) {
        try { s.stop(); } catch (e) { /* already stopped */ }
      }
      playingOnce.clear();
    },
    storeGet(name) {
      try { return localStorage.getItem(name); } catch (e) { return null; }
    },
    // null once stored, else what the browser said (storage full, blocked, ...).
    storeSet(name, text) {
      try {
        localStorage.setItem(name, text);
        return null;
      } catch (e) {
        return String((e && e.name) || 'Error') + ': ' + String((e && e.message) || e);
      }
    },
    // The key the record was moved to; null when nothing is stored under name; '!' and the
    // browser's words when it could not be moved (the record then stays where it is).
    storeAside(name, tag) {
      let v = null;
      try {
        v = localStorage.getItem(name);
      } catch (e) {
        return '!' + String((e && e.name) || 'Error') + ': ' + String((e && e.message) || e);
      }
      if (v === null) return null;
      try {
        let n = 1;
        while (localStorage.getItem(name + '.' + tag + '-' + n) !== null) n++;
        const key = name + '.' + tag + '-' + n;
        localStorage.setItem(key, v);
        localStorage.removeItem(name);
        return key;
      } catch (e) {
        return '!' + String((e && e.name) || 'Error') + ': ' + String((e && e.message) || e);
      }
    },
    // A short line over the game, for a moment; a tap puts it away at once.
    notice(text) {
      let d = document.querySelector('.gv-notice');
      if (!d) {
        d = overlay('gv-notice');
        d.setAttribute('role', 'status');
        d.setAttribute('aria-live', 'polite');
        d.addEventListener('pointerdown', () => d.remove());
      }
      d.textContent = text;
      clearTimeout(d.gvTimer);
      d.gvTimer = setTimeout(() => d.remove(), 6000);
    },
    exitScreen() {
      stopped = true;
      gvPage.soundStop();
      const d = screenDialog('gv-screen gv-exit', 'Gloamveil has closed');
      d.innerHTML = '<h1>Gloamveil has closed</h1><p>Thank you for playing.</p>' +
        '<button type="button">Play again</button>';
      d.querySelector('button').addEventListener('click', () => location.reload());
    },
    openLink(url) { window.open(url, '_blank', 'noopener'); },
    keepAwake(on) {
      wantAwake = on;
      if (on) requestWake();
      else if (wakeLock) {
        wakeLock.release();
        wakeLock = null;
      }
    },
    adBanner(id, show) {
      let d = banners.get(id);
      if (!show) {
        if (d) d.remove();
        banners.delete(id);
        placeBanners();
        return;
      }
      if (d) return;
      d = overlay('gv-banner');
      d.setAttribute('role', 'complementary');
      d.setAttribute('aria-label', 'Demo advert');
      d.innerHTML = '<span class="gv-advert-label">Demo advert</span> Gloamveil: three levels, a hidden door in each';
      for (const t of ['touchstart', 'touchend', 'mousedown', 'mouseup'])
        d.addEventListener(t, (e) => e.stopPropagation());
      banners.set(id, d);
      placeBanners();
    },
    adFull: fullAdvert,
    // The images to fetch next, in order, one file a line (the game's order: web/app.cpp).
    imageOrder(list) {
      const order = list.split('\n').filter((src) => src).map(imageEntry)
        .filter((e) => !e.bitmap && e.state !== 2 && e.state !== 4);
      const asked = imageQueue.filter((e) => e.used > 0 && !order.includes(e));
      for (const e of order) e.state = 1;
      imageQueue = [...asked, ...order];
      pumpImages();
    },
  };
  window.gvPage = gvPage;

  // --- calls into the game ----------------------------------------------------------------------

  function notice(what, arg) {
    if (!handle || stopped) return;
    mod._gv_notice(handle, what, arg || 0);
    wake();
  }

  function query(what, arg) {
    if (!handle) return null;
    const text = arg ?? '';
    const n = mod.lengthBytesUTF8(text) + 1;
    const p = mod._malloc(n);
    mod.stringToUTF8(text, p, n);
    const out = mod.UTF8ToString(mod._gv_query(handle, what, p));
    mod._free(p);
    return JSON.parse(out);
  }

  function press(down, clientX, clientY) {
    if (!handle || stopped) return;
    const [x, y] = toStage(clientX, clientY);
    mod._gv_input(handle, down ? 1 : 0, x, y);
    wake();
  }

  // --- input ------------------------------------------------------------------------------------

  // One finger plays; a touch also makes compatibility mouse events, which are ignored.
  let finger = null;
  let lastTouch = -Infinity;
  const TOUCH_MOUSE_GAP_MS = 800;
  function findTouch(list) {
    for (const t of list) if (t.identifier === finger) return t;
    return null;
  }
  canvas.addEventListener('touchstart', (e) => {
    e.preventDefault();
    lastTouch = performance.now();
    if (finger !== null) return;
    const t = e.changedTouches[0];
    finger = t.identifier;
    press(true, t.clientX, t.clientY);
  }, { passive: false });
  canvas.addEventListener('touchend', (e) => {
    e.preventDefault();
    lastTouch = performance.now();
    unlockAudio();
    firstGesture();
    const t = findTouch(e.changedTouches);
    if (!t) return;
    finger = null;
    press(false, t.clientX, t.clientY);
  }, { passive: false });
  canvas.addEventListener('touchcancel', (e) => {
    if (!findTouch(e.changedTouches)) return;
    finger = null;
    press(false, -1, -1); // off the stage: no click
  });
  canvas.addEventListener('mousedown', (e) => {
    if (e.button !== 0 || performance.now() - lastTouch < TOUCH_MOUSE_GAP_MS) return;
    press(true, e.clientX, e.clientY);
  });
  window.addEventListener('mouseup', (e) => {
    if (e.button !== 0 || performance.now() - lastTouch < TOUCH_MOUSE_GAP_MS) return;
    unlockAudio();
    firstGesture();
    press(false, e.clientX, e.clientY);
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  // Zoom stays off through the page's own handling (touch-action in the style, and these), not
  // through the viewport, which would also take it from people who need it elsewhere.
  document.addEventListener('touchmove', (e) => {
    if (e.touches.length > 1) e.preventDefault();
  }, { passive: false });
  document.addEventListener('dblclick', (e) => e.preventDefault());
  for (const g of ['gesturestart', 'gesturechange']) document.addEventListener(g, (e) => e.preventDefault());

  // The hardware Back key arrives as a step back in the history: keep one entry of our own above
  // the page, and give it back to the system only when the game lets the key through.
  let leaving = false;
  let ownEntry = false;
  history.replaceState({ gv: 'base' }, '');
  function firstGesture() {
    // Entries pushed without a gesture may be skipped by the Back key: push on the first one.
    if (ownEntry || leaving) return;
    ownEntry = true;
    history.pushState({ gv: 'top' }, '');
  }
  window.addEventListener('popstate', () => {
    if (leaving || !handle || stopped) return;
    ownEntry = false;
    const kept = mod._gv_key(handle, KEY.back);
    wake();
    if (kept) firstGestureAgain();
    else {
      // Let the system have the key: step back past the page. With nothing before the page the
      // step does nothing; then take Back again from the next gesture on.
      leaving = true;
      history.back();
      setTimeout(() => { leaving = false; }, 1000);
    }
  });
  function firstGestureAgain() {
    ownEntry = true;
    history.pushState({ gv: 'top' }, '');
  }
  window.addEventListener('keydown', (e) => {
    unlockAudio();
    const k = e.key === 'Escape' || e.key === 'GoBack' || e.key === 'BrowserBack' ? KEY.back
      : e.key === 'ContextMenu' ? KEY.menu : e.key === 'BrowserSearch' ? KEY.search : -1;
    if (k < 0 || !handle || stopped || e.repeat) return;
    if (mod._gv_key(handle, k)) e.preventDefault();
    wake();
  });

  // Lifecycle: hidden or leaving deactivates at once (the game saves then); coming back activates.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') notice(NOTICE.hidden);
    else {
      notice(NOTICE.shown);
      requestWake();
    }
  });
  window.addEventListener('pagehide', () => notice(NOTICE.hidden));
  window.addEventListener('pageshow', (e) => {
    if (e.persisted) notice(NOTICE.shown);
  });
  window.addEventListener('online', () => notice(NOTICE.network));
  window.addEventListener('offline', () => notice(NOTICE.network));
  window.addEventListener('resize', () => {
    placeBanners();
    fit();
    wake();
  });

  // --- what the screen shows, in words ---------------------------------------------------------

  // The canvas's accessible name, from the screen the shell has up and the level's page, and a
  // polite status line beside it that reads out each change.
  const SCREENS = { a1: 'Loading', a2: 'Title screen: Play', a3: 'How to play: Next',
    a4: 'Level select: levels 1, 2 and 3' };
  const said = document.getElementById('gv-said');
  let saying = '';
  function describeScreen() {
    const on = (path) => query(QUERY.bounds, path) !== null;
    if (on('ext_level')) return 'Exit dialog: leave the game? Yes or No';
    if (on('level_ad')) return 'Level select: watch a video to open this level? Yes or No';
    const screen = query(QUERY.frame, '/');
    if (screen !== 'a5') return SCREENS[screen] ?? 'Gloamveil';
    const n = query(QUERY.field, 'LEVEL_NUM');
    const level = 'Level ' + (n ?? '');
    const page = query(QUERY.frame, '@level');
    if (page === 'StartPage') return level + ': start page, Play';
    if (page === 'FinalPage') return level + ': escaped, the final page';
    if (page === null) return level;
    const room = query(QUERY.field, 'CFRAME');
    return level + ', room ' + room + (on('@level/DownBtn') ? ', a close-up: Back to leave it' : '');
  }
  function sayScreen() {
    const text = describeScreen();
    if (text === saying) return;
    saying = text;
    canvas.setAttribute('aria-label', 'Gloamveil: ' + text);
    said.textContent = text;
  }

  // --- the frame loop ---------------------------------------------------------------------------

  const FRAME_SAMPLES = 600;
  const frameTimes = new Float64Array(FRAME_SAMPLES);
  let frameCount = 0;
  let firstFrameMs = 0;
  // What waits for the first frame is done in slices between frames: the rest of the art a
  // section at a time, then a first meeting with each font. A slice takes steps until it has run
  // this long (at least one step), so that no frame waits long for it.
  const SLICE_MS = 4;
  let sliceWaits = false; // a slice waits for the next frame
  let artWhole = false;
  // A phone held upright sees only the turn message over the stage (.gv-turn, the same query in
  // index.html): the game goes on, but drawing what no one sees would only cost the phone.
  const upright = window.matchMedia('(orientation: portrait) and (pointer: coarse)');
  let resolveReady;
  const ready = new Promise((res) => { resolveReady = res; });

  // Frames only while the game asks for them (something moves, or waits to be drawn) and for a
  // few after each wake; otherwise the page sleeps until the game's next timer, or until input,
  // a notice, the art, a resize or the test interface wakes it.
  const LINGER_FRAMES = 3;
  let frameAsked = false;
  let wakeTimer = 0;
  let lingerUntil = 0;
  function askFrame() {
    clearTimeout(wakeTimer);
    wakeTimer = 0;
    if (frameAsked || stopped || !handle) return;
    frameAsked = true;
    requestAnimationFrame(frame);
  }
  function wake() {
    lingerUntil = frameCount + LINGER_FRAMES;
    askFrame();
  }

  function frame() {
    frameAsked = false;
    if (stopped) return;
    fit();
    const t0 = performance.now();
    const wait = mod._gv_frame(handle, t0, scaleX, scaleY, upright.matches ? 0 : blank ? 2 : 1);
    blank = false;
    frameTimes[frameCount % FRAME_SAMPLES] = performance.now() - t0;
    frameCount++;
    const busy = wait <= 0 || sliceWaits || !artWhole || frameCount < lingerUntil;
    if (frameCount % 12 === 1 || !busy) sayScreen();
    if (frameCount === 1) {
      // The stage now shows what the page's own drawing of the first screen showed until now.
      document.getElementById('gv-poster')?.remove();
      firstFrameMs = performance.now();
      resolveReady();
      imagesOpen = true;
      pumpImages();
      artRest.then(restArt, (e) => gvPage.fatal(String(e && e.stack || e)));
    }
    if (busy) askFrame();
    else if (wait < Infinity) wakeTimer = setTimeout(askFrame, wait);
    // At most one slice of the work between two frames: the next is asked for by the next frame.
    if (sliceWaits) {
      sliceWaits = false;
      setTimeout(slice);
    }
  }

  // Copies the bytes into the module's memory for fn(pointer, length), and frees them after.
  function passBytes(fn, buffer) {
    const bytes = new Uint8Array(buffer);
    const p = mod._malloc(Math.max(1, bytes.length));
    mod.HEAPU8.set(bytes, p);
    const r = fn(p, bytes.length);
    mod._free(p);
    return r;
  }

  function restArt(buffer) {
    if (stopped) return;
    passBytes((p, n) => mod._gv_art(handle, p, n), buffer);
    sliceWaits = true;
    wake();
  }

  // One step of the work: true while more is left.
  function step() {
    if (!artWhole) {
      const more = mod._gv_art_step(handle);
      if (more !== 0) return more === 1;
      artWhole = true;
      // The start is whole: a later failure may ask for a repair again.
      try { sessionStorage.removeItem('gv-repair'); } catch (e) { /* no storage: nothing kept */ }
      startup.artWholeMs = performance.now();
      return fontsToMeet.length > 0;
    }
    const font = fontsToMeet.pop();
    if (font === undefined) return false;
    meetFont(font);
    return fontsToMeet.length > 0;
  }

  function meetFont(font) {
    ctx.font = lastFont = font;
    ctx.measureText('Gloamveil 0123456789');
  }

  // The fonts of the first screens, which web/build.sh names in the page: met while the program
  // loads, a task each, so that the first frame does not wait for them.
  const earlyFonts = (document.querySelector('meta[name="gv-fonts"]')?.content ?? '').split(',')
    .filter((f) => f !== '');
  function meetEarlyFonts() {
    if (mod || stopped || earlyFonts.length === 0) return; // the program is in: its frame first
    meetFont(earlyFonts.shift() + 'px system-ui, sans-serif');
    setTimeout(meetEarlyFonts);
  }

  function slice() {
    if (stopped) return;
    const t0 = performance.now();
    const reading = !artWhole;
    let more;
    do more = step(); while (more && !stopped && performance.now() - t0 < SLICE_MS);
    if (reading) (startup.artSliceMs ||= []).push(performance.now() - t0);
    sliceWaits = more;
  }

  // The shipped settings (settings.json beside the page). Its links may be relative to the page
  // (the walkthrough pages it ships): they go to the game as the absolute links the settings
  // accept (http or https), so a page served from anywhere links to its own walkthroughs.
  const settingsText = fetch('settings.json').then((r) => (r.ok ? r.text() : '{}')).then((t) => {
    const s = JSON.parse(t);
    for (const k of Object.keys(s)) {
      if (/_link(_\d+)?$/.test(k) && typeof s[k] === 'string') s[k] = new URL(s[k], location.href).href;
    }
    return JSON.stringify(s);
  }).catch(() => '{}');

  // Setting banner_in_margin: while a banner shows, the stage keeps its 5:3 shape and the banner
  // stands in the margin that leaves beside it (or under it), so it never covers the scene; where
  // no margin is wide enough it goes over the scene's bottom as before. Without a banner the stage
  // fills the window as always.
  const SIDE_BANNER_MIN = 72; // CSS pixels of margin for a banner standing beside the stage
  const BANNER_H = 50;
  let bannerInMargin = false;
  settingsText.then((t) => {
    const v = JSON.parse(t).banner_in_margin;
    bannerInMargin = v === true || v === 'true';
    placeBanners();
  }).catch(() => {});
  function placeBanners() {
    const W = window.innerWidth;
    const H = window.innerHeight;
    const shown = [...banners.values()];
    let stage = null;
    let side = 0;
    if (bannerInMargin && shown.length) {
      const k = Math.min(W / STAGE_W, H / STAGE_H);
      const w = STAGE_W * k;
      const h = STAGE_H * k;
      if ((W - w) / 2 >= SIDE_BANNER_MIN) {
        stage = [(W - w) / 2, (H - h) / 2, w, h];
        side = (W - w) / 2;
      } else if (H - h >= BANNER_H) {
        stage = [(W - w) / 2, 0, w, h];
      } else if (H - BANNER_H >= H * 0.8) {
        // Room for a strip under a slightly narrower stage.
        const k2 = (H - BANNER_H) / STAGE_H;
        stage = [(W - STAGE_W * k2) / 2, 0, STAGE_W * k2, H - BANNER_H];
      }
    }
    const cs = canvas.style;
    const was = cs.cssText;
    if (stage) {
      cs.left = stage[0] + 'px';
      cs.top = stage[1] + 'px';
      cs.width = stage[2] + 'px';
      cs.height = stage[3] + 'px';
    } else {
      cs.left = cs.top = cs.width = cs.height = '';
    }
    for (const d of shown) {
      d.classList.toggle('gv-banner-side', side > 0);
      d.style.width = side > 0 ? side - 8 + 'px' : '';
    }
    if (cs.cssText !== was) {
      fit();
      wake();
    }
  }

  async function boot() {
    try {
      const [m, art] = await Promise.all([createGloamveil({}).then((x) => {
        startup.moduleMs = performance.now();
        paintedNow();
        moduleInNow();
        return x;
      }), artFirst]);
      mod = m;
      const t0 = performance.now();
      const settings = new TextEncoder().encode(await settingsText);
      handle = passBytes((p, n) => passBytes((sp, sn) => mod._gv_boot(p, n, recording ? 1 : 0, sp, sn),
        settings), art);
      startup.bootMs = performance.now() - t0;
      if (!handle) return;
      // The first frame in the browser's next frame, a task of its own rather than the tail of
      // the start's, so that no one task holds the page for both.
      askFrame();
    } catch (e) {
      gvPage.fatal(String(e && e.stack || e));
    }
  }

  // --- test interface ---------------------------------------------------------------------------

  // The largest part of r that the cover c leaves uncovered: r itself, a strip of it, or nothing.
  function uncovered(r, c) {
    const x1 = r.x + r.width;
    const y1 = r.y + r.height;
    const cx1 = c.x + c.width;
    const cy1 = c.y + c.height;
    if (c.x >= x1 || cx1 <= r.x || c.y >= y1 || cy1 <= r.y) return r;
    const parts = [
      { x: r.x, y: r.y, width: r.width, height: c.y - r.y },
      { x: r.x, y: cy1, width: r.width, height: y1 - cy1 },
      { x: r.x, y: r.y, width: c.x - r.x, height: r.height },
      { x: cx1, y: r.y, width: x1 - cx1, height: r.height },
    ].filter((p) => p.width > 0 && p.height > 0);
    if (parts.length === 0) return null;
    return parts.reduce((a, p) => (p.width * p.height > a.width * a.height ? p : a));
  }

  // A Clip's rectangle on the page as a player sees it: what the adverts over the canvas leave.
  function toPage(rect) {
    if (!rect) return null;
    const b = canvas.getBoundingClientRect();
    const kx = b.width / STAGE_W;
    const ky = b.height / STAGE_H;
    let r = { x: b.left + rect.x * kx, y: b.top + rect.y * ky, width: rect.w * kx, height: rect.h * ky };
    for (const cover of document.querySelectorAll('.gv-banner, .gv-advert, .gv-screen, .gv-turn')) {
      const c = cover.getBoundingClientRect();
      if (c.width === 0 || c.height === 0) continue; // not shown
      r = uncovered(r, c);
      if (!r) return null;
    }
    return r;
  }

  window.gloamveil = {
    ready,
    bounds: (path) => toPage(query(QUERY.bounds, path)),
    frame: (path) => query(QUERY.frame, path),
    frameNumber: (path) => query(QUERY.frameNumber, path),
    field: (name) => query(QUERY.field, name),
    record: () => query(QUERY.record),
    // A caller that counts frames gets a few more at each ask: the page may be asleep.
    status() {
      wake();
      return query(QUERY.status);
    },
    // The live level as the scenario checks see it: inventory (newest first), selection, counters.
    level: () => query(QUERY.level),
    // The inventory panel's own frame on the page (where its cells can be tapped), or null.
    panel: () => toPage(query(QUERY.panel)),
    // Web Audio as the page sees it: locked until the first touch, then what has sounded.
    sound: () => ({ state: audio ? audio.state : 'none', unlocked, played: { ...played }, playedAs: { ...playedAs },
      music: music ? music.name : pendingMusic ? pendingMusic.name + ' (waiting for a touch)' : null,
      musicSeconds: music?.source?.buffer ? music.source.buffer.duration : null,
      files: Object.fromEntries([...files].map(([file, f]) => [file, f.failed ? 'failed' : f.buffer ? 'decoded ' + f.buffer.duration.toFixed(3) + ' s' : f.decoding ? 'decoding' : f.fetched ? 'fetched' : 'waiting'])) }),
    // The loudness of what the page sends to the speakers now (RMS of the last 2048 samples).
    soundLevel() {
      if (!master) return 0;
      const d = new Float32Array(master.fftSize);
      master.getFloatTimeDomainData(d);
      let sum = 0;
      for (const v of d) sum += v * v;
      return Math.sqrt(sum / d.length);
    },
    // The next frame drawn whole, even one the same as the last (a frame like the last one is
    // otherwise left on the canvas): for a caller that changes how the page draws.
    redraw() {
      blank = true;
      wake();
    },
    // Frame CPU time (game step and drawing calls) of the last frames, and the first frame.
    metrics() {
      const n = Math.min(frameCount, FRAME_SAMPLES);
      return { firstFrameMs, ...startup, frames: frameCount, frameMs: Array.from(frameTimes.subarray(0, n)) };
    },
  };

  fit();
  boot();
  setTimeout(meetEarlyFonts);

  // A release has a service worker (web/release.py) that keeps the build for the next launches
  // and looks for a newer one at each; registered once the page has loaded, so that it never
  // competes with the start.
  if ('serviceWorker' in navigator) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((e) => gvPage.log('app: no offline copy (' + e.message + ')'));
    });
  }
})();
