// rest.js: jobs put off until the page has rested: the spoken readout, the
// address and the tone's fade wait until the frames stop coming.
//
// A job is a record { job: fn, timer: 0 }, which later(rest, ms) puts off to
// ms from now and cancel(rest) cancels.
// NOTE: one timer while the calls come (at each frame of a held key), not
// one set and cleared at each: when it fires early it waits for the rest.

// Puts a job off until ms have passed with no new call of later() for it.
export function later(rest, delay) {
    rest.due = performance.now() + delay;
    if (rest.timer !== 0 && rest.fires <= rest.due) {
        return;
    }
    clearTimeout(rest.timer);
    arm(rest, delay);
}

// Sets the timer of a put-off job to fire in wait ms.
function arm(rest, wait) {
    rest.fires = performance.now() + wait;
    rest.timer = setTimeout(runWhenDue, wait, rest);
}

// Runs a put-off job if it is due, or waits for the rest of its while.
function runWhenDue(rest) {
    const wait = rest.due - performance.now();
    if (wait > 0) {
        arm(rest, wait);
        return;
    }
    rest.timer = 0;
    rest.job();
}

// Cancels a put-off job.
export function cancel(rest) {
    clearTimeout(rest.timer);
    rest.timer = 0;
}

// Runs fn once the page has loaded and delay ms more.
// NOTE: a screen reader passes over what a page says while it loads (Orca
// 48 ignores a loading page's changes, and one that comes within a tenth of
// a second of another): what the page must say at the start waits for this.
export function afterLoad(fn, delay) {
    const wait = () => setTimeout(fn, delay);
    if (document.readyState === "complete") {
        wait();
    } else {
        window.addEventListener("load", wait, { once: true });
    }
}
