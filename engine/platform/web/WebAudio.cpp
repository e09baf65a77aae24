/*
 * Plays music and effects through one browser audio context kept in Module.dsAudio. The C++
 * methods turn a game path into a file path and call the JavaScript glue, where a.load reads the
 * file from the virtual file system, decodes it once and hands the buffer to whoever asked. Music
 * and effects each have a gain node, and both feed the shared limiter and clipper. ds_audio_init
 * has to come first: until it has made a context, the other glue functions return without doing
 * anything.
 */
#include "engine/platform/web/WebAudio.h"

#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

// clang-format off
EM_JS(void, ds_audio_init, (), {
    if (Module.dsAudio) return;
    var Ctx = window.AudioContext || window.webkitAudioContext;
    var a = { ctx: null, buffers: {}, pending: {}, music: null, effectsStarted: 0 };
    Module.dsAudio = a;
    if (!Ctx) { console.log('[demonsky] audio: no WebAudio in this browser'); return; }
    a.ctx = new Ctx();
    // The master: a fast compressor holds a burst of hits near the ceiling and a soft clip
    // at -1 dBFS catches what its attack lets through, so the speaker never cracks.
    var limiter = a.ctx.createDynamicsCompressor();
    limiter.threshold.value = -3; limiter.knee.value = 2; limiter.ratio.value = 20;
    limiter.attack.value = 0.002; limiter.release.value = 0.08;
    var clip = a.ctx.createWaveShaper();
    var ceiling = Math.pow(10, -1 / 20), curve = new Float32Array(2049);
    for (var i = 0; i < curve.length; i++) {
        // The index maps to -1..1: 0 gives -1, 1024 gives 0 and 2048 gives 1. The ceiling is about
        // 0.891 and k about 0.624. Up to k a sample passes unchanged; above it tanh bends the
        // curve towards the ceiling, so an input of 1 comes out near 0.861.
        var x = (i / 1024) - 1, k = 0.7 * ceiling;
        curve[i] = Math.abs(x) <= k ? x :
            Math.sign(x) * (k + (ceiling - k) * Math.tanh((Math.abs(x) - k) / (ceiling - k)));
    }
    clip.curve = curve;
    limiter.connect(clip);
    clip.connect(a.ctx.destination);
    a.musicGain = a.ctx.createGain();
    a.musicGain.connect(limiter);
    a.effectsGain = a.ctx.createGain();
    a.effectsGain.connect(limiter);
    a.voices = {};
    a.ctx.onstatechange = function() { console.log('[demonsky] audio ' + a.ctx.state); };
    console.log('[demonsky] audio ' + a.ctx.state);
    // Touch start carries no user activation; these do.
    var wake = function() { if (a.ctx.state === 'suspended' && !a.hidden) a.ctx.resume(); };
    ['pointerup', 'touchend', 'click', 'keydown'].forEach(function(type) {
        // The listeners run in the capture phase, so a handler further down that stops the event
        // cannot keep it from them. They stay installed and wake the context again after a later
        // suspension.
        window.addEventListener(type, wake, true);
    });
    a.load = function(path, then) {
        // A null entry, left by a failed read or decode, does not pass this test, so the next
        // request tries the file again. A decoded buffer is handed over at once, before load
        // returns.
        if (a.buffers[path]) { then(a.buffers[path]); return; }
        if (a.pending[path]) { a.pending[path].push(then); return; }
        // Later requests for the same path join this list, so a file asked for five times during
        // its decoding is decoded once.
        a.pending[path] = [then];
        var bytes;
        try { bytes = FS.readFile(path); } catch (e) {
            console.log('[demonsky] audio: cannot read ' + path);
            a.buffers[path] = null; delete a.pending[path]; return;
        }
        // decodeAudioData detaches the buffer it is given, so it gets a copy holding exactly this
        // file's bytes.
        var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
        var done = function(buffer) {
            a.buffers[path] = buffer;
            var waiting = a.pending[path] || [];
            // The buffer is stored and the list removed before the callbacks run, so a callback
            // that loads the same path finds the finished buffer. After a failure the callbacks
            // are dropped uncalled.
            delete a.pending[path];
            waiting.forEach(function(f) { if (buffer) f(buffer); });
        };
        a.ctx.decodeAudioData(copy, done, function() {
            console.log('[demonsky] audio: cannot decode ' + path);
            done(null);
        });
    };
    a.startMusic = function(m, offset) {
        // A source node can be started only once, so each start or resume makes a new one.
        var src = a.ctx.createBufferSource();
        src.buffer = m.buffer;
        src.loop = m.loop;
        src.connect(a.musicGain);
        // The offset counts time over all loops: 130 s into a 60 s track starts at 10 s. startedAt
        // is set back by the full offset, so the next pause goes on counting from 130.
        src.start(0, offset % m.buffer.duration);
        m.source = src;
        m.startedAt = a.ctx.currentTime - offset;
    };
});

// The old track stops at once, so there is silence until the new one is decoded. The object m also
// identifies this request.
EM_JS(void, ds_music_play, (const char* p, int loop), {
    var a = Module.dsAudio; if (!a || !a.ctx) return;
    var path = UTF8ToString(p);
    if (a.music && a.music.source) { try { a.music.source.stop(); } catch (e) {} }
    var m = { path: path, loop: !!loop, paused: false, source: null, buffer: null, offset: 0 };
    a.music = m;
    a.load(path, function(buffer) {
        // Another play or a stop may have come during decoding; then this request is out of date
        // and must not start. If it was only paused, the buffer is kept and ds_music_resume starts
        // it.
        if (a.music !== m) return;
        m.buffer = buffer;
        if (!m.paused) a.startMusic(m, 0);
    });
});

EM_JS(void, ds_music_stop, (), {
    var a = Module.dsAudio; if (!a || !a.music) return;
    if (a.music.source) { try { a.music.source.stop(); } catch (e) {} }
    a.music = null;
});

EM_JS(void, ds_music_pause, (), {
    var a = Module.dsAudio; if (!a || !a.music || a.music.paused) return;
    var m = a.music;
    m.paused = true;
    if (m.source) {
        // The context's clock stands still while it is suspended, so time spent on a hidden page
        // does not count as played.
        m.offset = a.ctx.currentTime - m.startedAt;
        try { m.source.stop(); } catch (e) {}
        m.source = null;
    }
});

// Without a buffer the track is still decoding; clearing paused is enough, because the load
// callback then starts it.
EM_JS(void, ds_music_resume, (), {
    var a = Module.dsAudio; if (!a || !a.music || !a.music.paused) return;
    var m = a.music;
    m.paused = false;
    if (m.buffer) a.startMusic(m, m.offset || 0);
});

EM_JS(void, ds_music_volume, (float v), {
    var a = Module.dsAudio; if (!a || !a.ctx) return;
    a.musicGain.gain.value = v;
});

EM_JS(void, ds_effects_volume, (float v), {
    var a = Module.dsAudio; if (!a || !a.ctx) return;
    a.effectsGain.gain.value = v;
});

// The path is copied to a JavaScript string before loading, because the callback can run after the
// C++ string behind p is gone.
EM_JS(void, ds_effect_play, (const char* p, int loop, float pitch, float pan, float gain), {
    var a = Module.dsAudio; if (!a || !a.ctx) return;
    // A sound played while the context waits for the first tap would all come out at once.
    if (a.ctx.state !== 'running') return;
    var path = UTF8ToString(p);
    var asked = a.ctx.currentTime;
    a.load(path, function(buffer) {
        // Drops an effect whose decoding took too long to still match what happened on screen.
        if (a.ctx.currentTime - asked > 0.25) return;
        var src = a.ctx.createBufferSource();
        src.buffer = buffer;
        src.loop = !!loop;
        // The rate changes length as well as pitch: 2 sounds an octave higher and lasts half as
        // long.
        src.playbackRate.value = pitch > 0 ? pitch : 1;
        var g = a.ctx.createGain();
        g.gain.value = gain;
        var out = g;
        if (pan !== 0 && a.ctx.createStereoPanner) {
            var panner = a.ctx.createStereoPanner();
            panner.pan.value = Math.max(-1, Math.min(1, pan));
            g.connect(panner);
            out = panner;
        }
        src.connect(g);
        out.connect(a.effectsGain);
        // At most three voices of one effect: the oldest gives way.
        var voices = a.voices[path] || (a.voices[path] = []);
        // shift takes the voice off the list before stopping it, so its onended handler later
        // finds no index and removes nothing.
        while (!loop && voices.length >= 3) { try { voices.shift().stop(); } catch (e) {} }
        voices.push(src);
        src.onended = function() {
            var at = voices.indexOf(src);
            if (at >= 0) voices.splice(at, 1);
        };
        src.start(0);
        a.effectsStarted++;
    });
});

// Counts voices that have not yet ended, under the same resolved path that ds_effect_play uses.
EM_JS(int, ds_effect_voices, (const char* p), {
    var a = Module.dsAudio; if (!a || !a.voices) return 0;
    var voices = a.voices[UTF8ToString(p)];
    return voices ? voices.length : 0;
});

EM_JS(void, ds_effect_preload, (const char* p), {
    var a = Module.dsAudio; if (!a || !a.ctx) return;
    a.load(UTF8ToString(p), function() {});
});

// The flag is stored even when the context is already suspended, because wake reads it to avoid
// resuming on a hidden page. On return, a page the user has not yet touched stays suspended until
// wake sees a gesture.
EM_JS(void, ds_audio_hidden, (int hidden), {
    var a = Module.dsAudio; if (!a || !a.ctx) return;
    a.hidden = !!hidden;
    if (hidden && a.ctx.state === 'running') a.ctx.suspend();
    if (!hidden && a.ctx.state === 'suspended' && navigator.userActivation &&
        navigator.userActivation.hasBeenActive) a.ctx.resume();
});
// clang-format on

namespace engine::web {

namespace {
// The browser build ships its sounds as Ogg Opus beside the names the game uses
// (web/package.py): the .ogg is taken where there is one, else the game's own file. Empty
// (nothing is fetched) for a name outside the game's assets, said once per name.
std::string resolve(const std::string& path) {
    // Refused names are remembered so that a sound asked for on each frame logs one line.
    if (!Files::shared().isInsideAssetRoot(path)) {
        static std::set<std::string> refused;
        if (refused.insert(path).second)
            log("Audio: cannot load \"%s\": outside the game's assets", path.c_str());
        return std::string();
    }
    const std::size_t dot = path.find_last_of('.');
    if (dot != std::string::npos) {
        std::string ext = path.substr(dot + 1);
        for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
        // The extension is compared in lower case: for "hit.WAV" the file "hit.ogg" is tried
        // first, and the name as given is used if that does not exist.
        if (ext == "wav" || ext == "mp3") {
            const std::string opus = Files::shared().fullPath(path.substr(0, dot) + ".ogg");
            if (Files::shared().fileExists(opus)) return opus;
        }
    }
    return Files::shared().fullPath(path);
}
}  // namespace

std::unique_ptr<AudioBackend> WebAudioBackend::create() {
    ds_audio_init();
    return std::unique_ptr<AudioBackend>(new WebAudioBackend());
}

// A refused path stops the current track instead of letting the previous music run on.
void WebAudioBackend::playMusic(const std::string& path, bool loop) {
    if (const std::string p = resolve(path); !p.empty())
        ds_music_play(p.c_str(), loop ? 1 : 0);
    else
        ds_music_stop();
}
void WebAudioBackend::preloadMusic(const std::string& path) {
    // The loader remembers a file it could not read as silent for good: a track whose data
    // package is still downloading is left for a later call.
    const std::string p = resolve(path);
    // Music and effects share one table of decoded buffers, so the effect preload serves music
    // too.
    if (!p.empty() && Files::shared().fileExists(p)) ds_effect_preload(p.c_str());
}
void WebAudioBackend::stopMusic() {
    ds_music_stop();
}
void WebAudioBackend::pauseMusic() {
    ds_music_pause();
}
void WebAudioBackend::resumeMusic() {
    ds_music_resume();
}
void WebAudioBackend::setMusicVolume(float volume) {
    ds_music_volume(volume);
}
void WebAudioBackend::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                 float gain) {
    const std::string full = resolve(path);
    if (full.empty()) return;
    Voicing v;
    if (!loop) {
        // With all voices in use, ds_effect_play will stop the oldest before it adds this one, so
        // the new voice joins at most kMaxVoices - 1 others. The count uses the resolved path, the
        // voicing the name the game gave.
        const int sounding =
            std::min(ds_effect_voices(full.c_str()), EffectVoicing::kMaxVoices - 1);
        v = voicing_.choose(path, emscripten_get_now() / 1000.0, sounding);
    }
    ds_effect_play(full.c_str(), loop ? 1 : 0, pitch * v.pitch, pan, gain * v.gain);
}

// Takes the unresolved name, the same form playEffect passes to choose, so the two can match.
void WebAudioBackend::setEffectChain(const std::string& path) {
    voicing_.setChain(path);
}
void WebAudioBackend::preloadEffect(const std::string& path) {
    if (const std::string p = resolve(path); !p.empty()) ds_effect_preload(p.c_str());
}
void WebAudioBackend::setEffectsVolume(float volume) {
    ds_effects_volume(volume);
}

// Does nothing before create() has set up the audio state, and such a call is not remembered.
void suspendAudio(bool hidden) {
    ds_audio_hidden(hidden ? 1 : 0);
}

}  // namespace engine::web
