"use strict";
// Shared by the three pages: one WebSocket to the board, its state drawn into
// the elements that name a field, and a new link a second after a lost one.
const Board = (() => {
    const listeners = [];
    let refused = false;

    const BREAK_NAMES = { interval: "局间休息", timeout: "技术暂停" };
    // Below this a name would be unreadable anyway; the box then cuts it.
    const MIN_FIT_PX = 6;

    function clock(seconds) {
        const s = Math.max(0, seconds | 0);
        return Math.floor(s / 60) + ":" + String(s % 60).padStart(2, "0");
    }

    function setText(field, text) {
        document.querySelectorAll('[data-field="' + field + '"]').forEach((el) => { el.textContent = text; });
    }

    function renderGames(state) {
        const grid = document.getElementById("games");
        if (!grid) return;
        grid.replaceChildren();
        (state.games || []).forEach((game, i) => {
            const cell = document.createElement("span");
            cell.className = "game";
            const winA = game[0] > game[1];
            cell.innerHTML = "";
            const label = document.createElement("b");
            label.textContent = "第" + (i + 1) + "局";
            const a = document.createElement("span");
            a.textContent = game[0];
            a.className = winA ? "won" : "";
            const b = document.createElement("span");
            b.textContent = game[1];
            b.className = winA ? "" : "won";
            cell.append(label, a, document.createTextNode("–"), b);
            grid.append(cell);
        });
    }

    // A name too long for its box is drawn smaller rather than cut: a doubles
    // pair or a long team must stay whole on a phone. Each pass scales the
    // text by how far it overflows; a glyph's width is not quite linear in
    // the font size, so a few passes make sure.
    function fit(el) {
        el.style.fontSize = "";
        let size = parseFloat(getComputedStyle(el).fontSize);
        for (let pass = 0; pass < 6 && el.scrollWidth > el.clientWidth && size > MIN_FIT_PX; pass++) {
            size = Math.max(MIN_FIT_PX, Math.floor(size * el.clientWidth / el.scrollWidth * 10) / 10 - 0.2);
            el.style.fontSize = size + "px";
        }
    }

    function fitAll() {
        document.querySelectorAll(".fit").forEach(fit);
    }

    function render(state) {
        for (const field of ["nameA", "nameB", "teamA", "teamB", "pointsA", "pointsB", "gamesA", "gamesB"]) {
            setText(field, state[field] ?? "");
        }
        setText("game", state.matchOver ? "比赛结束" : "第" + state.game + "局");
        document.body.classList.toggle("b-left", state.leftSide === "B");
        document.body.classList.toggle("serve-a", state.serve === "A" && !state.matchOver);
        document.body.classList.toggle("serve-b", state.serve === "B" && !state.matchOver);
        document.body.classList.toggle("match-over", !!state.matchOver);
        const onBreak = state.break && state.break !== "none";
        document.body.classList.toggle("on-break", !!onBreak);
        setText("break", onBreak ? BREAK_NAMES[state.break] + " " + clock(state.breakLeft) : "");
        renderGames(state);
        fitAll();
    }

    function setLink(up, text) {
        document.body.classList.toggle("offline", !up);
        setText("link", text || (up ? "" : "正在连接记分牌…"));
    }

    let socket = null;

    function connect() {
        const scheme = location.protocol === "https:" ? "wss://" : "ws://";
        socket = new WebSocket(scheme + location.host + "/ws");
        socket.onopen = () => setLink(true);
        socket.onmessage = (event) => {
            let message;
            try {
                message = JSON.parse(event.data);
            } catch (e) {
                return;
            }
            if (message.type === "state") render(message.state);
            const pairingAnswer = ["wrong-code", "throttled", "unknown-device"].includes(message.reason);
            if (message.type === "refused" && !pairingAnswer) {
                refused = true;
                setLink(false, message.text);
            }
            listeners.forEach((listener) => listener(message));
        };
        socket.onclose = () => {
            if (refused) return;
            setLink(false);
            setTimeout(connect, 1000);
        };
    }

    function send(message) {
        if (socket && socket.readyState === WebSocket.OPEN) socket.send(JSON.stringify(message));
    }

    // The boxes change with the window: a phone turned, a browser resized.
    window.addEventListener("resize", fitAll);

    return {
        start: connect,
        send,
        onMessage: (listener) => listeners.push(listener),
    };
})();
