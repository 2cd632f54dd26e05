#!/usr/bin/python3
"""Drives Debian's headless Chromium against a board's web pages.

Run by tst_webbrowser, which hosts the real board and reads our stdout:
  browser_check.py PORT CODE [SHOTS_DIR] [doubles SERVER RECEIVER COURT]
Lines we print: TAPPED (A+ tapped on the phone), LIVE <ms>, HMAC-OK <cases>,
DEVICE-PAIRED (a new page paired by its device key and tapped A+ again),
BUTTONS-FOLLOW (the phone's buttons greyed by the board's state through a
technical timeout and the game's end: A has 21 after it), LIVE-FITS (the
live page's names whole and its points larger at 1920 wide than at 390),
UNDONE (the phone's undo sent id 10 and took A's 21st point back, and A
has it again), CARDED (a yellow card for A shown on the live page and the
overlay, a suspension counted up there and resumed), ENDED (B retired
behind the page's confirmation; the live page says so), UNKNOWN-DROPPED,
WRONG-REFUSED, then DONE. The host answers KEYED on our stdin
once it has scored a point for B with the keyboard.

With "doubles", the board plays a doubles match already under way, its
server, receiver (as "A:1") and service court given: we print
DOUBLES-MARKED (each side's two names on /live, the server's and the
receiver's lines marked, the court lit), DOUBLES-FITS (every name whole at
1920 and at 390 wide), SWAPPED (the phone's 发球方换位, shown in doubles
only, moved the serve to the server's partner), OVERLAY-MARKED, then DONE.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common import utils
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

port, code = sys.argv[1], sys.argv[2]
shots = sys.argv[3] if len(sys.argv) > 3 else ""
mode = sys.argv[4:]
base = f"http://127.0.0.1:{port}"


def say(line):
    print(line, flush=True)


class LoopbackService(Service):
    """chromedriver reached at 127.0.0.1: a minimal root (the CI's chroot)
    has no /etc/hosts, and there "localhost" names nothing."""

    @property
    def service_url(self):
        return f"http://127.0.0.1:{self.port}"

    def is_connectable(self):
        return utils.is_connectable(self.port, "127.0.0.1")


browsers = []


def browser(width, height):
    """A headless Chromium we start ourselves and chromedriver attaches to by
    address: chromedriver would otherwise look for its own browser at
    "localhost", which a root without /etc/hosts cannot resolve."""
    port = utils.free_port()
    profile = tempfile.mkdtemp(prefix="shuttlemark-chromium-")
    # CI runs as root in a chroot: Chromium's sandbox needs namespaces it
    # does not have there, and /dev/shm may be tiny.
    process = subprocess.Popen(
        ["/usr/bin/chromium", "--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--disable-gpu",
         "--no-first-run", "--no-default-browser-check", f"--user-data-dir={profile}",
         f"--remote-debugging-port={port}", f"--window-size={width},{height}", "--lang=zh-CN", "about:blank"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    browsers.append((process, profile))
    deadline = time.monotonic() + 30
    while not utils.is_connectable(port, "127.0.0.1"):
        if time.monotonic() > deadline or process.poll() is not None:
            raise RuntimeError("Chromium did not open its debugging port")
        time.sleep(0.05)
    options = webdriver.ChromeOptions()
    options.debugger_address = f"127.0.0.1:{port}"
    driver = webdriver.Chrome(service=LoopbackService("/usr/bin/chromedriver"), options=options)
    # Headless windows have a floor on their width; the page's own viewport
    # is set exactly, as a phone's would be.
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 500})
    return driver


def close_browsers():
    for process, profile in browsers:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
        shutil.rmtree(profile, ignore_errors=True)


def wait(driver, condition, seconds=5.0):
    return WebDriverWait(driver, seconds, poll_frequency=0.02).until(lambda d: condition(d))


def text_of(driver, element_id):
    return driver.find_element(By.ID, element_id).text


def stored_device(driver):
    return driver.execute_script("return JSON.parse(localStorage.getItem('shuttlemark.device'))")


def paired(driver):
    return "paired" in driver.find_element(By.TAG_NAME, "body").get_attribute("class")


def shot(driver, name):
    if shots:
        driver.save_screenshot(os.path.join(shots, name))


def enabled(driver):
    """Which of the phone's buttons can be pressed, by id."""
    return driver.execute_script(
        "return Object.fromEntries([...document.querySelectorAll('button[data-command]')]"
        ".map((b) => [b.id, !b.disabled]))")


def umpire(undo, cards=True, suspend=True, resume=False):
    """The umpire's buttons as the board's state should leave them."""
    return {"A-yellow": cards, "A-red": cards, "B-yellow": cards, "B-red": cards, "undo": undo,
            "suspend": suspend, "resume": resume, "new-shuttle": True}


# The pairs' swaps do nothing in singles: greyed, and not shown at all.
SINGLES = {"swap-servers": False, "swap-receivers": False}


def tap(driver, element_id):
    driver.find_element(By.ID, element_id).click()


def tap_a_until(driver, points):
    while int(driver.find_element(By.CSS_SELECTOR, ".side-a .points").text) < points:
        shown = driver.find_element(By.CSS_SELECTOR, ".side-a .points").text
        driver.find_element(By.ID, "A-plus").click()
        wait(driver, lambda d: d.find_element(By.CSS_SELECTOR, ".side-a .points").text != shown)


def layout(driver, width, height):
    """The page laid out anew at that viewport, once its resize handlers have
    run: every name box that cuts its text, and the points' font size."""
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 500})
    return driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const want = arguments[0];
        const measure = () => {
            if (window.innerWidth !== want) { requestAnimationFrame(measure); return; }
            // Resize events are dispatched before a frame's callbacks.
            requestAnimationFrame(() => requestAnimationFrame(() => done({
                cut: [...document.querySelectorAll(".name, .team")]
                    .filter((el) => el.scrollWidth > el.clientWidth)
                    .map((el) => el.textContent + " " + el.scrollWidth + ">" + el.clientWidth),
                smallest: Math.min(...[...document.querySelectorAll(".name")]
                    .map((el) => parseFloat(getComputedStyle(el).fontSize))),
                points: parseFloat(getComputedStyle(document.getElementById("live-pointsA")).fontSize),
            })));
        };
        measure();
    """, width)


def pair(phone):
    phone.get(base + "/")
    code_box = wait(phone, lambda d: d.find_element(By.ID, "code"))
    wait(phone, lambda d: code_box.is_displayed())
    code_box.send_keys(code)
    phone.find_element(By.ID, "pair").click()
    wait(phone, paired)


def players(driver):
    """Each side's player lines: the name, and whether it serves or receives."""
    return driver.execute_script("""
        const lines = (side) => [...document.querySelectorAll(".side-" + side + " .players .player")]
            .map((p) => [p.textContent, p.classList.contains("serving"), p.classList.contains("receiving")]);
        return { A: lines("a"), B: lines("b") };
    """)


PAIRS = {"A": ["CHEN Qingchen", "JIA Yifan"], "B": ["郑思维", "黄雅琼"]}


def expected_lines(server, receiver):
    lines = {}
    for side in "AB":
        lines[side] = [[name, server == f"{side}:{i}", receiver == f"{side}:{i}"]
                       for i, name in enumerate(PAIRS[side])]
    return lines


def court_cells(server, court):
    """The lit cells of the court sketch with A shown on the left: the
    server's own right court is the lower one on the left half and the
    upper one on the right half; the receiver's is diagonally opposite."""
    left = server.startswith("A")
    served = ("l" if left else "r") + "-" + ("bottom" if (court == "right") == left else "top")
    received = ("r" if left else "l") + "-" + ("top" if (court == "right") == left else "bottom")
    return served, received


def lit(driver, selector):
    return driver.execute_script("""
        const box = document.querySelector(arguments[0]);
        const which = (name) => [...box.children].filter((c) => c.classList.contains(name))
            .map((c) => [...c.classList].find((k) => /^[lr]-/.test(k)));
        return [which("served-from"), which("received-in")];
    """, selector)


def doubles_check(server, receiver, court):
    phone = browser(390, 844)
    spectator = browser(1920, 1080)
    try:
        spectator.get(base + "/live")
        wait(spectator, lambda d: players(d) == expected_lines(server, receiver))
        # The serve light is on the player's line, not beside the points.
        assert not spectator.find_element(By.CSS_SELECTOR, ".side-a .score .serve").is_displayed()
        assert not spectator.find_element(By.CSS_SELECTOR, ".side-a > .name").is_displayed()
        served, received = court_cells(server, court)
        assert lit(spectator, "#live-court") == [[served], [received]], lit(spectator, "#live-court")
        label = "右区发球" if court == "right" else "左区发球"
        assert spectator.find_element(By.CSS_SELECTOR, ".middle .court-label").text == label
        say("DOUBLES-MARKED")

        for width, height in ((390, 844), (1920, 1080)):
            measured = layout(spectator, width, height)
            assert not measured["cut"], measured
            assert measured["smallest"] >= 12, measured
        say("DOUBLES-FITS")
        shot(spectator, "doubles-live.png")

        pair(phone)
        for button in ("swap-servers", "swap-receivers"):
            assert phone.find_element(By.ID, button).is_displayed(), button
            assert enabled(phone)[button], button
        assert players(phone) == expected_lines(server, receiver), players(phone)
        shot(phone, "doubles-remote.png")
        # The serving pair changes courts: the partner now serves, from the
        # same court, to the same receiver.
        tap(phone, "swap-servers")
        partner = server[:2] + str(1 - int(server[2]))
        wait(spectator, lambda d: players(d) == expected_lines(partner, receiver))
        assert lit(spectator, "#live-court") == [[served], [received]]
        say("SWAPPED " + partner)
        shot(spectator, "doubles-live-swapped.png")
    finally:
        phone.quit()
        spectator.quit()

    overlay = browser(640, 200)
    try:
        overlay.execute_cdp_cmd("Emulation.setDefaultBackgroundColorOverride", {"color": {"r": 0, "g": 0, "b": 0, "a": 0}})
        overlay.get(base + "/overlay")
        wait(overlay, lambda d: players(d) == expected_lines(partner, receiver))
        assert lit(overlay, ".bug .court") == [[served], [received]]
        # The names stand whole in the bug, which grows to hold them.
        cut = overlay.execute_script("""return [...document.querySelectorAll(".bug .name")]
            .filter((el) => el.scrollWidth > el.clientWidth).map((el) => el.textContent)""")
        assert not cut, cut
        shot(overlay, "doubles-overlay.png")
        say("OVERLAY-MARKED")
    finally:
        overlay.quit()


if mode and mode[0] == "doubles":
    try:
        doubles_check(*mode[1:4])
        say("DONE")
    finally:
        close_browsers()
    sys.exit(0)

phone = browser(390, 844)
spectator = browser(1920, 1080)
try:
    spectator.get(base + "/live")
    wait(spectator, lambda d: text_of(d, "live-pointsA") == "0")
    # Singles keeps its one name line a side, the serve beside the points.
    assert not spectator.find_elements(By.CSS_SELECTOR, ".player")
    assert not spectator.find_element(By.ID, "live-court").is_displayed()
    assert spectator.find_element(By.CSS_SELECTOR, ".side-a > .name").is_displayed()

    # The phone: pair once with the code, tap A+.
    phone.get(base + "/")
    code_box = wait(phone, lambda d: d.find_element(By.ID, "code"))
    wait(phone, lambda d: code_box.is_displayed())
    code_box.send_keys(code)
    phone.find_element(By.ID, "pair").click()
    wait(phone, paired)
    # What the phone keeps is a device key of its own, never the code.
    device = wait(phone, stored_device)
    assert len(device["id"]) == 32 and len(device["key"]) == 64, device
    kept = phone.execute_script("return Object.assign({}, localStorage)")
    assert list(kept) == ["shuttlemark.device"], kept
    # At 0–0 there is nothing to take back, no game to close and no break to end.
    assert enabled(phone) == {"A-plus": True, "A-minus": False, "B-plus": True, "B-minus": False,
                              "swap-serve": True, "next-game": False, "end-break": False,
                              **umpire(undo=False), **SINGLES}, enabled(phone)
    assert not phone.find_element(By.ID, "swap-servers").is_displayed()
    assert not phone.find_element(By.ID, "swap-receivers").is_displayed()
    phone.find_element(By.ID, "A-plus").click()
    wait(phone, lambda d: d.find_element(By.CSS_SELECTOR, ".side-a .points").text == "1")
    wait(phone, lambda d: enabled(d)["A-minus"])
    say("TAPPED")

    # A point from the board's keyboard reaches the spectator within a second.
    assert sys.stdin.readline().strip() == "KEYED"
    keyed = time.monotonic()
    wait(spectator, lambda d: text_of(d, "live-pointsB") == "1", seconds=1.0)
    say(f"LIVE {int((time.monotonic() - keyed) * 1000)}")
    shot(spectator, "14-live.png")
    shot(phone, "14-remote.png")

    # The pure-JS HMAC the phone falls back on over plain http agrees with
    # WebCrypto, which 127.0.0.1 offers.
    cases = phone.execute_async_script("""
        const done = arguments[arguments.length - 1];
        (async () => {
            let n = 0;
            // Random keys are binary, as a device key is (32 bytes, over a
            // 32-byte challenge and the 3-byte app name).
            for (const [keyLength, length] of [[6, 0], [6, 38], [6, 55], [6, 56], [32, 35], [64, 64], [65, 200], [100, 1000]]) {
                const key = crypto.getRandomValues(new Uint8Array(keyLength));
                const message = crypto.getRandomValues(new Uint8Array(length));
                const ours = Pairing.bytesToHex(Sha256.hmac(key, message));
                const theirs = Pairing.bytesToHex(await Pairing.hmacWebCrypto(key, message));
                if (ours !== theirs) { done("MISMATCH " + keyLength + "/" + length); return; }
                n++;
            }
            done(n);
        })();
    """)
    assert isinstance(cases, int), cases
    say(f"HMAC-OK {cases}")

    # A new page pairs by itself with the device key, never sending a code
    # proof, and with the pure-JS HMAC a phone on plain http falls back on.
    phone.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
        Object.defineProperty(Crypto.prototype, "subtle", { get: () => undefined });
        window.sentToBoard = [];
        const send = WebSocket.prototype.send;
        WebSocket.prototype.send = function (data) {
            window.sentToBoard.push(JSON.parse(data));
            return send.call(this, data);
        };
    """})
    phone.refresh()
    wait(phone, paired)
    assert phone.execute_script("return crypto.subtle === undefined")
    proofs = phone.execute_script("return sentToBoard.filter((m) => m.type === 'proof')")
    assert [p.get("device") for p in proofs] == [device["id"]], proofs
    phone.find_element(By.ID, "A-plus").click()
    wait(phone, lambda d: d.find_element(By.CSS_SELECTOR, ".side-a .points").text == "2")
    say("DEVICE-PAIRED")

    # 11 starts the technical timeout: no points, but an undo and its end.
    tap_a_until(phone, 11)
    wait(phone, lambda d: not enabled(d)["A-plus"])
    assert enabled(phone) == {"A-plus": False, "A-minus": True, "B-plus": False, "B-minus": True,
                              "swap-serve": True, "next-game": False, "end-break": True,
                              **umpire(undo=True), **SINGLES}, enabled(phone)
    shot(phone, "14-remote-timeout.png")
    phone.find_element(By.ID, "end-break").click()
    wait(phone, lambda d: enabled(d)["A-plus"] and not enabled(d)["end-break"])
    # 21 wins the game: only the next game, an undo or the serve can follow.
    tap_a_until(phone, 21)
    wait(phone, lambda d: enabled(d)["next-game"])
    assert enabled(phone) == {"A-plus": False, "A-minus": True, "B-plus": False, "B-minus": True,
                              "swap-serve": True, "next-game": True, "end-break": False,
                              **umpire(undo=True), **SINGLES}, enabled(phone)
    shot(phone, "14-remote-game-won.png")
    say("BUTTONS-FOLLOW")

    # The live page at a hall's screen and at a phone's: every name whole,
    # the points sized from the window.
    large = layout(spectator, 1920, 1080)
    shot(spectator, "14-live-1920.png")
    small = layout(spectator, 390, 844)
    shot(spectator, "14-live-390.png")
    for measured in (large, small):
        assert not measured["cut"], measured
        assert measured["smallest"] >= 12, measured
    assert large["points"] > 2 * small["points"], (large, small)
    say(f"LIVE-FITS points {large['points']:.0f}px at 1920, {small['points']:.0f}px at 390")

    # Undo takes back whatever came last, here A's 21st point: the phone
    # sends id 10, and the board's answer greys the game's close again.
    tap(phone, "undo")
    wait(phone, lambda d: d.find_element(By.CSS_SELECTOR, ".side-a .points").text == "20")
    commands = phone.execute_script("return sentToBoard.filter((m) => m.type === 'command').map((m) => m.id)")
    assert commands[-1] == 10, commands
    wait(phone, lambda d: not enabled(d)["next-game"])
    tap_a_until(phone, 21)
    say("UNDONE")

    # A card shows beside the name for every viewer; a suspension counts up
    # on the live page until the phone resumes play.
    layout(spectator, 1920, 1080)
    tap(phone, "A-yellow")
    wait(spectator, lambda d: d.find_elements(By.CSS_SELECTOR, "#live-cardsA .card.yellow"))
    assert not spectator.find_elements(By.CSS_SELECTOR, "#live-cardsB .card"), "B has no card"
    tap(phone, "suspend")
    wait(phone, lambda d: enabled(d)["resume"] and not enabled(d)["suspend"])
    wait(spectator, lambda d: "伤停 00:01" in d.find_element(By.TAG_NAME, "header").text, seconds=4.0)
    shot(spectator, "viewers-live-suspended.png")
    shot(phone, "viewers-remote-suspended.png")
    tap(phone, "resume")
    wait(spectator, lambda d: "伤停" not in d.find_element(By.TAG_NAME, "header").text)
    say("CARDED")

    # An ending asks in the page first: the side's button alone sends nothing.
    sent_before = phone.execute_script("return sentToBoard.length")
    tap(phone, "show-endings")
    wait(phone, lambda d: d.find_element(By.ID, "B-retired").is_displayed())
    tap(phone, "B-retired")
    wait(phone, lambda d: d.find_element(By.ID, "confirm-yes").is_displayed())
    assert phone.execute_script("return sentToBoard.length") == sent_before
    shot(phone, "viewers-remote-confirm-ending.png")
    tap(phone, "confirm-yes")
    wait(spectator, lambda d: "退赛" in text_of(d, "live-ending"))
    ending = text_of(spectator, "live-ending")
    assert "郑思维 / 黄雅琼 退赛" in ending and "CHEN Qingchen / JIA Yifan 获胜" in ending, ending
    assert phone.execute_script("return sentToBoard.filter((m) => m.type === 'command').map((m) => m.id)")[-1] == 20
    wait(phone, lambda d: not enabled(d)["A-plus"] and not enabled(d)["suspend"])
    assert not phone.find_element(By.ID, "endings").is_displayed()
    shot(spectator, "viewers-live-ended-1920.png")
    shot(phone, "viewers-remote-ended.png")
    say("ENDED")

    # A key the board does not hold (as after its code changed) is dropped,
    # and the phone asks for the code instead of trying the key again.
    phone.execute_script("""
        const device = JSON.parse(localStorage.getItem('shuttlemark.device'));
        localStorage.setItem('shuttlemark.device', JSON.stringify({ id: device.id, key: '00'.repeat(32) }));
    """)
    phone.refresh()
    wait(phone, lambda d: "失效" in text_of(d, "notice"))
    assert stored_device(phone) is None
    assert phone.find_element(By.ID, "code").is_displayed()
    assert len(phone.execute_script("return sentToBoard.filter((m) => m.type === 'proof')")) == 1
    say("UNKNOWN-DROPPED")

    # A phone without the code is refused and gets no buttons.
    phone.get(base + "/")
    code_box = wait(phone, lambda d: d.find_element(By.ID, "code"))
    wait(phone, lambda d: code_box.is_displayed())
    code_box.send_keys("000000" if code != "000000" else "111111")
    phone.find_element(By.ID, "pair").click()
    wait(phone, lambda d: "配对码不对" in text_of(d, "notice"))
    assert not phone.find_element(By.ID, "A-plus").is_displayed()
    say("WRONG-REFUSED")
    shot(phone, "14-remote-refused.png")

    overlay = browser(640, 200)
    try:
        # A streaming program's browser source composes the page over video:
        # the screenshot keeps the page's transparency.
        overlay.execute_cdp_cmd("Emulation.setDefaultBackgroundColorOverride", {"color": {"r": 0, "g": 0, "b": 0, "a": 0}})
        overlay.get(base + "/overlay")
        wait(overlay, lambda d: d.find_element(By.CSS_SELECTOR, ".side-b .points").text == "1")
        shot(overlay, "14-overlay.png")
        wait(overlay, lambda d: d.find_elements(By.CSS_SELECTOR, ".side-a .cards .card.yellow"))
        assert "退赛" in overlay.find_element(By.CSS_SELECTOR, ".bug .ending").text
        shot(overlay, "viewers-overlay-ended.png")
    finally:
        overlay.quit()
    say("DONE")
finally:
    phone.quit()
    spectator.quit()
    close_browsers()
