"use strict";
// Shared by the three pages: one WebSocket to the board, its state drawn into
// the elements that name a field, and a new link a second after a lost one.
const Board = (() => {
    const listeners = [];
    let refused = false;

    const BREAK_NAMES = { interval: "局间休息", timeout: "技术暂停" };
    const ENDING_NAMES = { retired: "退赛", walkover: "弃权", disqualified: "被取消比赛资格" };
    // Below this a name would be unreadable anyway; the box then cuts it.
    const MIN_FIT_PX = 6;

    function clock(seconds) {
        const s = Math.max(0, seconds | 0);
        return Math.floor(s / 60) + ":" + String(s % 60).padStart(2, "0");
    }

    // A suspension may run past an hour; its clock counts up, as mm:ss.
    function upClock(seconds) {
        const s = Math.max(0, seconds | 0);
        return String(Math.floor(s / 60)).padStart(2, "0") + ":" + String(s % 60).padStart(2, "0");
    }

    function setText(field, text) {
        document.querySelectorAll('[data-field="' + field + '"]').forEach((el) => { el.textContent = text; });
    }

    // A side by its players, or its team, or its letter when the board names neither.
    function sideName(state, side) {
        return state["name" + side] || state["team" + side] || side;
    }

    function renderCards(state) {
        document.querySelectorAll("[data-cards]").forEach((box) => {
            const side = box.dataset.cards;
            box.replaceChildren();
            for (const colour of ["yellow", "red"]) {
                const count = state[colour + side] | 0;
                if (count === 0) continue;
                const card = document.createElement("span");
                card.className = "card " + colour;
                card.title = colour === "yellow" ? "黄牌" : "红牌";
                card.textContent = count > 1 ? String(count) : "";
                box.append(card);
            }
        });
    }

    function endingText(state) {
        if (!ENDING_NAMES[state.ending]) return "";
        const winner = state.winner === "A" || state.winner === "B" ? "，" + sideName(state, state.winner) + " 获胜" : "";
        return sideName(state, state.endedBy) + " " + ENDING_NAMES[state.ending] + winner;
    }

    // The board sends the suspension's seconds each second; between two
    // states the page counts on by itself, so the clock never stalls.
    let suspension = null;

    function showSuspension() {
        const text = suspension
            ? "伤停 " + upClock(suspension.seconds + (Date.now() - suspension.at) / 1000)
            : "";
        setText("suspension", text);
    }

    function followSuspension(state) {
        suspension = state.suspended ? { seconds: state.suspendedFor | 0, at: Date.now() } : null;
        document.body.classList.toggle("suspended", !!state.suspended);
        showSuspension();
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

    // A side's players as the board lists them; a board that lists none
    // (an older one, or a side without a name) has its one name.
    function players(state, side) {
        const listed = state["players" + side];
        return Array.isArray(listed) && listed.length > 0 ? listed : [state["name" + side] || ""];
    }

    function isPlayer(who, side, index) {
        return !!who && who.side === side && (who.player | 0) === index;
    }

    // In doubles each player has a line of their own, the server's marked
    // with the serve light and the receiver's with a quieter ring, so the
    // hall sees who of the pair is on serve. Singles keeps its one name line.
    function renderPlayers(state) {
        const doubles = !!state.doubles;
        document.body.classList.toggle("doubles", doubles);
        document.querySelectorAll("[data-players]").forEach((box) => {
            const side = box.dataset.players;
            box.replaceChildren();
            if (!doubles) return;
            players(state, side).forEach((name, index) => {
                const line = document.createElement("div");
                line.className = "player";
                const inPlay = !state.matchOver;
                line.classList.toggle("serving", inPlay && isPlayer(state.server, side, index));
                line.classList.toggle("receiving", inPlay && isPlayer(state.receiver, side, index));
                const mark = document.createElement("span");
                mark.className = "mark";
                const text = document.createElement(box.dataset.line || "div");
                text.className = "name" + (box.dataset.fit === "no" ? "" : " fit");
                text.textContent = name;
                line.append(mark, text);
                box.append(line);
            });
        });
    }

    // The service courts as seen from the stands: each half of the court
    // drawn where the board shows that side, its right court on the player's
    // right as they face the net (the lower one on the left half, the upper
    // one on the right half). The server's court is lit, the receiver's
    // diagonally opposite one outlined.
    const COURT_NAMES = { right: "右区", left: "左区" };

    function renderCourt(state) {
        const right = state.serveCourt !== "left";
        const serverSide = state.server && state.server.side === "B" ? "B" : "A";
        const leftSide = state.leftSide === "B" ? "B" : "A";
        const serverHalf = serverSide === leftSide ? "l" : "r";
        const receiverHalf = serverHalf === "l" ? "r" : "l";
        const courtOf = (half) => half + "-" + ((half === "l") === right ? "bottom" : "top");
        const lit = state.doubles && !state.matchOver;
        document.querySelectorAll("[data-court]").forEach((box) => {
            if (!box.children.length) {
                for (const cell of ["l-top", "l-bottom", "r-top", "r-bottom"]) {
                    const span = document.createElement("span");
                    span.className = "cell " + cell;
                    box.append(span);
                }
            }
            for (const cell of box.children) {
                cell.classList.toggle("served-from", lit && cell.classList.contains(courtOf(serverHalf)));
                cell.classList.toggle("received-in", lit && cell.classList.contains(courtOf(receiverHalf)));
            }
        });
        setText("serveCourt", lit ? COURT_NAMES[right ? "right" : "left"] + "发球" : "");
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
        renderPlayers(state);
        renderCourt(state);
        renderCards(state);
        followSuspension(state);
        setText("ending", endingText(state));
        document.body.classList.toggle("ended", !!ENDING_NAMES[state.ending]);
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
    setInterval(() => { if (suspension) showSuspension(); }, 250);

    return {
        start: connect,
        sideName,
        send,
        onMessage: (listener) => listeners.push(listener),
    };
})();
