"use strict";
// The phone remote: pairs once with the board's code, then sends the buttons'
// commands. The code never leaves the phone, and is not kept on it either:
// the board answers a right code with a device key of this phone's own, and
// from then on the phone proves that key on each link's fresh challenge.
// A lost or borrowed phone thus gives away one device, which the board can
// forget, and never the hall's code.
const Pairing = (() => {
    const DEVICE = "shuttlemark.device";
    // Where pages from before device keys kept the code itself: used once to
    // pair, then removed.
    const OLD_CODE = "shuttlemark.pairingKey";
    const encoder = new TextEncoder();

    function hexToBytes(hex) {
        const bytes = new Uint8Array(hex.length / 2);
        for (let i = 0; i < bytes.length; i++) bytes[i] = parseInt(hex.substr(2 * i, 2), 16);
        return bytes;
    }

    function bytesToHex(bytes) {
        return Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
    }

    function concat(a, b) {
        const joined = new Uint8Array(a.length + b.length);
        joined.set(a);
        joined.set(b, a.length);
        return joined;
    }

    async function hmacWebCrypto(key, message) {
        const cryptoKey = await crypto.subtle.importKey("raw", key, { name: "HMAC", hash: "SHA-256" }, false, ["sign"]);
        return new Uint8Array(await crypto.subtle.sign("HMAC", cryptoKey, message));
    }

    // Keys and messages are bytes either way: the code's ASCII digits and the
    // device key's raw bytes go down the same path.
    async function hmac(key, message) {
        if (window.crypto && window.crypto.subtle) return hmacWebCrypto(key, message);
        return Sha256.hmac(key, message);
    }

    // The proof covers the app name as well, so it cannot be swapped under it.
    async function proof(key, challenge) {
        return bytesToHex(await hmac(key, concat(hexToBytes(challenge.challenge), encoder.encode(challenge.app))));
    }

    // The board masks the key with an HMAC that only a holder of the code can
    // make, over the challenge the code was proved on; XOR with the same mask
    // takes it off. Null when the answer is not a whole key.
    async function unmaskKey(code, challengeHex, maskedHex) {
        const mask = await hmac(encoder.encode(code), concat(encoder.encode("device-key"), hexToBytes(challengeHex)));
        const masked = hexToBytes(maskedHex);
        return masked.length === mask.length ? bytesToHex(masked.map((b, i) => b ^ mask[i])) : null;
    }

    // A damaged entry counts as none: the phone then asks for the code.
    function storedDevice() {
        try {
            const device = JSON.parse(localStorage.getItem(DEVICE));
            if (device && /^([0-9a-f]{2})+$/.test(device.id) && /^[0-9a-f]{64}$/.test(device.key)) return device;
        } catch (e) {
            // fall through
        }
        return null;
    }

    return {
        codeProof: (code, challenge) => proof(encoder.encode(code), challenge),
        deviceProof: (device, challenge) => proof(hexToBytes(device.key), challenge),
        unmaskKey,
        hmacWebCrypto,
        bytesToHex,
        storedDevice,
        storeDevice: (id, key) => localStorage.setItem(DEVICE, JSON.stringify({ id, key })),
        forgetDevice: () => localStorage.removeItem(DEVICE),
        oldCode: () => localStorage.getItem(OLD_CODE),
        forgetOldCode: () => localStorage.removeItem(OLD_CODE),
    };
})();

(() => {
    let challenge = null;
    // The code and challenge of a code proof awaiting its answer: a right
    // code's answer carries the device key masked with both.
    let pending = null;

    const form = document.getElementById("pairing");
    const codeInput = document.getElementById("code");
    const notice = document.getElementById("notice");

    function showPairing(text) {
        document.body.classList.remove("paired");
        notice.textContent = text || "";
    }

    async function proveCode(code) {
        if (!challenge) return;
        const on = challenge;
        pending = { code, challenge: on.challenge };
        Board.send({ type: "proof", proof: await Pairing.codeProof(code, on) });
    }

    async function proveDevice(device) {
        const on = challenge;
        pending = null;
        Board.send({ type: "proof", device: device.id, proof: await Pairing.deviceProof(device, on) });
    }

    async function keepDevice(proved, message) {
        if (!proved || !message.device || !message.key) return;
        const key = await Pairing.unmaskKey(proved.code, proved.challenge, message.key);
        if (key) Pairing.storeDevice(message.device, key);
    }

    function onPaired(message) {
        const proved = pending;
        pending = null;
        Pairing.forgetOldCode();
        document.body.classList.add("paired");
        notice.textContent = "";
        keepDevice(proved, message);
    }

    // Each button is greyed by the board's own verdict, as the desktop remote's
    // are: the page does not second-guess the rules. An undo is always
    // allowed, even in a break, but there is nothing to take from 0.
    function enableCommands(state) {
        const enable = (id, on) => { document.getElementById(id).disabled = !on; };
        enable("A-plus", state.canPoint);
        enable("B-plus", state.canPoint);
        enable("A-minus", state.pointsA > 0);
        enable("B-minus", state.pointsB > 0);
        enable("next-game", state.canNextGame);
        enable("end-break", !!state.break && state.break !== "none");
        enable("undo", state.canUndo);
        // A card after an ending is refused; one after the last rally is not.
        for (const id of ["A-yellow", "A-red", "B-yellow", "B-red"]) enable(id, !state.ending);
        enable("suspend", !state.suspended && !state.matchOver);
        enable("resume", !!state.suspended);
        // The pairs change courts only in doubles, and while the match is on.
        enable("swap-servers", !!state.doubles && !state.matchOver);
        enable("swap-receivers", !!state.doubles && !state.matchOver);
        enable("show-endings", !state.matchOver);
        document.querySelectorAll("[data-ending]").forEach((b) => { b.disabled = !!state.matchOver; });
        if (state.matchOver) hideEndings();
        latest = state;
    }

    // An ending closes the match at once, so it is asked twice: the side's
    // button names it, and only the confirmation sends it.
    let latest = {};
    let pendingEnding = null;
    const endings = document.getElementById("endings");
    const confirmBox = document.getElementById("confirm-ending");

    function hideEndings() {
        endings.hidden = true;
        confirmBox.hidden = true;
        pendingEnding = null;
    }

    function askEnding(button) {
        const side = button.id.charAt(0);
        pendingEnding = Number(button.dataset.ending);
        document.getElementById("confirm-text").textContent =
            "确定 " + Board.sideName(latest, side) + " " + button.textContent + "？比赛将结束。";
        confirmBox.hidden = false;
        confirmBox.scrollIntoView({ block: "nearest" });
    }

    document.getElementById("show-endings").addEventListener("click", () => {
        endings.hidden = false;
        // The names in the panel were fitted while it was hidden, at no width.
        window.dispatchEvent(new Event("resize"));
    });
    document.getElementById("hide-endings").addEventListener("click", hideEndings);
    document.getElementById("confirm-no").addEventListener("click", () => {
        confirmBox.hidden = true;
        pendingEnding = null;
    });
    document.getElementById("confirm-yes").addEventListener("click", () => {
        if (pendingEnding !== null) Board.send({ type: "command", id: pendingEnding });
        hideEndings();
    });
    document.querySelectorAll("[data-ending]").forEach((button) => {
        button.addEventListener("click", () => askEnding(button));
    });

    Board.onMessage((message) => {
        if (message.type === "state") {
            enableCommands(message.state);
        } else if (message.type === "challenge") {
            challenge = message;
            // A refusal's notice stays up over the fresh challenge that follows
            // it, and only a stored key or a code from an older page is tried
            // by itself: after a refusal neither is left, so nothing retries.
            const device = Pairing.storedDevice();
            const oldCode = Pairing.oldCode();
            if (device) proveDevice(device);
            else if (oldCode) proveCode(oldCode);
        } else if (message.type === "paired") {
            onPaired(message);
        } else if (message.type === "refused" && message.reason === "wrong-code") {
            pending = null;
            Pairing.forgetOldCode();
            showPairing("配对码不对，请再输入一次");
        } else if (message.type === "refused" && message.reason === "throttled") {
            // Too many wrong codes: trying again now only adds to the count.
            pending = null;
            Pairing.forgetOldCode();
            showPairing(message.text);
        } else if (message.type === "refused" && message.reason === "unknown-device") {
            // The board forgot this phone, as when its code changed.
            Pairing.forgetDevice();
            showPairing(message.text);
        }
    });

    form.addEventListener("submit", (event) => {
        event.preventDefault();
        const code = codeInput.value.trim();
        codeInput.value = "";
        proveCode(code);
    });

    document.querySelectorAll("[data-command]").forEach((button) => {
        button.addEventListener("click", () => Board.send({ type: "command", id: Number(button.dataset.command) }));
    });

    Board.start();
})();
