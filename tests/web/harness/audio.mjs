// audio.mjs: a recording stand-in for the browser's audio API, for the
// tests that listen to the page (the tone, predict's silence), put in the
// page before it loads (suite.mjs's beforeLoad).
//
// Depends on: nothing; the function runs in the page and stands alone.

// Replaces AudioContext with a stand-in that records every oscillator's
// type and the frequencies asked of it, in order, in window.audioLog as
// [type, Hz].
export function recordingAudio() {
  window.audioLog = [];
  const param = (value, onValue) => ({
    value,
    setValueAtTime(v) { this.value = v; if (onValue) onValue(v); },
    setTargetAtTime(v) { this.value = v; if (onValue) onValue(v); },
    linearRampToValueAtTime(v) { this.value = v; },
    cancelScheduledValues() {},
  });
  const node = () => ({ connect() {}, disconnect() {} });
  window.AudioContext = function () {
    this.state = 'running';
    this.currentTime = 0;
    this.destination = node();
    this.resume = () => Promise.resolve();
    this.createGain = () => Object.assign(node(), { gain: param(1) });
    this.createOscillator = () => {
      const o = Object.assign(node(), { type: 'sine', start() {}, stop() {} });
      o.frequency = param(440, (v) => window.audioLog.push([o.type, v]));
      return o;
    };
  };
}
