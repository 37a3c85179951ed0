// The recorded sounds in a real browser: the files fetched after the first frame and decoded by
// Web Audio, an effect and the level music heard through the page's analyser, the music's loop
// seamless as this browser decodes it, and a file that cannot be had played as its tones.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  NO_LEVELS, hasLevels, tap, toLevelSelect, toStartPage, until, useBrowser, waitFrame,
} from './helpers.mjs';

// Level 1's music: its own piece with the shipped settings (sound_design), else the one every
// level shares.
const LEVEL1_MUSIC = ['music_level1', 'bgSound'];
const sound = (page) => page.evaluate(() => window.gloamveil.sound());
const level = (page) => page.evaluate(() => window.gloamveil.soundLevel());

// The loudest the page sends out over a stretch: a sound is heard when this passes a floor.
async function peak(page, ms) {
  let most = 0;
  for (const end = Date.now() + ms; Date.now() < end;) {
    most = Math.max(most, await level(page));
    await page.waitForTimeout(15);
  }
  return most;
}

describe('recorded sounds', { skip: !hasLevels() && NO_LEVELS }, () => {
  const suite = useBrowser();

  test('an effect and the level music decode and sound; the loop joins without a seam', async (t) => {
    const { ctx, page, logs } = await suite.open();
    await toLevelSelect(page);
    // The first touch made the audio context; the effects were fetched after the first frame
    // and are decoded now.
    const decoded = await until(page, 'the tap decoded', sound, (s) => /^decoded/.test(s.files['sound/tap.mp3']));
    assert.equal(decoded.state, 'running');
    const tapSeconds = Number(decoded.files['sound/tap.mp3'].split(' ')[1]);
    assert.ok(tapSeconds > 0.1 && tapSeconds < 1, `the tap lasts ${tapSeconds} s`);
    await toStartPage(page, 1);
    const after = await sound(page);
    assert.equal(after.playedAs.Button, 'file', JSON.stringify(after));
    await tap(page, '@level/play_btn');
    await waitFrame(page, '@level', 'a1');
    // The level's music from its file, a minute of it and the margins of its loop.
    const playing = await until(page, 'the music from its file', sound, (s) => LEVEL1_MUSIC.includes(s.music) && s.musicSeconds > 0);
    assert.equal(playing.playedAs[playing.music], 'file');
    assert.ok(playing.musicSeconds > 60, `the music is ${playing.musicSeconds} s`);
    const loud = await peak(page, 600);
    // Music muted in the level's panel: silence; on again: the piece again, from its buffer.
    await tap(page, '@level/MUTE_BTN');
    await tap(page, '@level/MuteMc/bg_snd');
    await page.waitForTimeout(300); // the panel's own tap dies away
    const quiet = await peak(page, 300);
    await tap(page, '@level/MuteMc/bg_snd');
    const again = await peak(page, 600);
    assert.ok(loud > 0.01 && again > 0.01 && quiet < loud / 10,
      `the music is heard: level ${loud}, muted ${quiet}, unmuted ${again}`);

    // The seam, as this browser decodes the file: the stretch about the loop's end must be the
    // stretch about its start, lined up at no lag, with no step at the join.
    const seam = await page.evaluate(async (name) => {
      const art = await (await fetch('art.json')).json();
      const { file, loop } = art.sounds[name];
      const bytes = await (await fetch(file)).arrayBuffer();
      const rate = 44100;
      const buffer = await new OfflineAudioContext(2, 1, rate).decodeAudioData(bytes);
      const x = buffer.getChannelData(0);
      const a = Math.round(loop[0] * buffer.sampleRate);
      const b = Math.round(loop[1] * buffer.sampleRate);
      const w = Math.round(buffer.sampleRate / 10);
      const corrAt = (lag) => {
        let ab = 0, aa = 0, bb = 0;
        for (let i = -w; i < w; i++) {
          const u = x[a + i + lag], v = x[b + i];
          ab += u * v; aa += u * u; bb += v * v;
        }
        return ab / Math.sqrt(aa * bb);
      };
      let best = 0;
      for (let lag = -300; lag <= 300; lag++) if (corrAt(lag) > corrAt(best)) best = lag;
      const steps = [];
      for (let i = a + 1; i < b; i += 7) steps.push(Math.abs(x[i] - x[i - 1]));
      steps.sort((p, q) => p - q);
      return { seconds: (b - a) / buffer.sampleRate, best, corr: corrAt(0), step: Math.abs(x[a] - x[b - 1]),
        typicalStep: steps[Math.floor(steps.length * 0.999)] };
    }, playing.music);
    t.diagnostic(`music level ${loud.toFixed(3)}, muted ${quiet.toFixed(4)}, again ${again.toFixed(3)}; seam ${JSON.stringify(seam)}`);
    assert.ok(seam.seconds >= 60, `the loop is ${seam.seconds} s`);
    assert.equal(seam.best, 0, `the loop's end lines up with its start at lag ${seam.best}`);
    assert.ok(seam.corr > 0.9, `end and start alike: correlation ${seam.corr}`);
    assert.ok(seam.step <= seam.typicalStep, `the join steps ${seam.step}, the loop's own steps up to ${seam.typicalStep}`);
    assert.deepEqual(logs.filter((l) => l.startsWith('pageerror') || l.startsWith('sound:')), []);
    await ctx.close();
  });

  test('a sound whose file cannot be had plays as its tones', async () => {
    const ctx = await suite.browser.newContext((await import('./helpers.mjs')).PHONE);
    // The tap and the level music are never served; everything else is.
    await ctx.route(/sound\/(tap|level1)(\.[0-9a-f]{10})?\.mp3$/, (route) => route.abort());
    const page = await ctx.newPage();
    const logs = [];
    page.on('console', (m) => logs.push(m.text()));
    await page.goto(suite.server.url);
    await page.evaluate(() => window.gloamveil.ready);
    await toLevelSelect(page);
    const s = await until(page, 'the tap refused', sound, (v) => v.files['sound/tap.mp3'] === 'failed' && v.played.Button >= 2);
    assert.equal(s.playedAs.Button, 'tones', JSON.stringify(s));
    await toStartPage(page, 1);
    await tap(page, '@level/play_btn');
    const m = await until(page, 'the music as tones', sound, (v) => LEVEL1_MUSIC.includes(v.music) && v.musicSeconds > 0);
    assert.equal(m.playedAs[m.music], 'tones');
    assert.ok(m.musicSeconds < 10, `the tones' loop is ${m.musicSeconds} s`);
    assert.ok((await peak(page, 600)) > 0.01, 'the tones are heard');
    assert.ok(logs.some((l) => /sound: sound\/tap\.mp3 cannot be fetched/.test(l)), logs.join('\n'));
    await ctx.close();
  });
});
