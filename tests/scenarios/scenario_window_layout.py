"""The first start under a window manager on a 1920 x 1080 screen: every
tool window whole on the screen and none covering another, frames included,
and the main window's frame (with its status bar) on the screen. Quitting
and starting again brings every window back where it was, and quitting then
stores the same places (no window creeps by its title bar). Window >
位置の初期化 puts them back in a layout that fits again."""
import xml.etree.ElementTree as ET

from kwscenario import require

WINDOW_MANAGER = True
SCREEN = (1920, 1080)

TOOL_TITLES = ["ナビゲータ", "レイヤー", "レイヤー情報", "ブラシ", "ブラシコントロール", "カラー", "パレット",
               "ツール", "ツールオプション", "スナップ設定"]
SECTIONS = ["NaviWindow", "LayerWindow", "ObjectWindow", "BrushWindow", "BrushControlWindow", "ColorWindow",
            "PaletteWindow", "ToolWindow", "ControlWindow", "AlignWindow"]


def frames(dump):
    """The outer rectangles of the shown tool windows, by title."""
    return {w.get("title"): tuple(w["frame"][k] for k in ("x", "y", "w", "h"))
            for w in dump.windows if w.get("type") == "tool" and w.get("title") in TOOL_TITLES}


def overlapping(found):
    pairs = []
    items = sorted(found.items())
    for i, (a, (ax, ay, aw, ah)) in enumerate(items):
        for b, (bx, by, bw, bh) in items[i + 1:]:
            if ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah:
                pairs.append((a, b))
    return pairs


def off_screen(found, screen):
    return [t for t, (x, y, w, h) in found.items() if x < 0 or y < 0 or x + w > screen[0] or y + h > screen[1]]


def laid_out(screen):
    """A probe: the dump once all ten windows are shown, framed, whole and apart."""
    def probe(dump):
        found = frames(dump)
        framed = all(w["frame"]["h"] > w["h"] for w in dump.windows if w.get("title") in found)
        if len(found) == len(TOOL_TITLES) and framed and not overlapping(found) and not off_screen(found, screen):
            return dump
        return None
    return probe


def describe(screen):
    def text(dump):
        found = frames(dump)
        return (f"the tool windows shown are {sorted(found)}, overlapping {overlapping(found)}, "
                f"off the screen {off_screen(found, screen)}; frames {found}")
    return text


def stored_places(config_folder):
    root = ET.parse(f"{config_folder}/config.xml").getroot()
    places = {}
    for section in SECTIONS:
        node = root.find(section)
        require(node is not None, f"config.xml has no section {section}")
        places[section] = tuple(node.find(key).get("value") if node.find(key) is not None else None
                                for key in ("Left", "Top"))
    return places


def check_main_window(s, dump):
    main = dump.main_window()
    x, y, w, h = (main["frame"][k] for k in ("x", "y", "w", "h"))
    require(x >= 0 and y >= 0 and x + w <= s.screen_size[0] and y + h <= s.screen_size[1],
            f"the main window's frame {(x, y, w, h)} runs off the {s.screen_size} screen")
    bar = main.find(cls="QStatusBar")
    require(bar is not None and bar["y"] + bar["h"] <= s.screen_size[1],
            f"the main window's status bar is not on the screen: {bar and bar.rect}")


def run(s):
    screen = s.screen_size
    with s.step("first start: the tool windows fit the screen apart"):
        app = s.start()
        s.wait_main_window(app)
        dump = s.wait_dump(app, laid_out(screen), "every tool window whole on the screen, none over another",
                           describe=describe(screen))
        check_main_window(s, dump)
        first = frames(dump)
        s.screenshot("first layout")

    with s.step("quit: the places are stored"):
        s.quit(app)
        stored = stored_places(s.config_folder)

    with s.step("second start: every window where it was"):
        app = s.start(label="second start")
        s.wait_main_window(app)
        dump = s.wait_dump(app, laid_out(screen), "the tool windows laid out", describe=describe(screen))
        again = frames(dump)
        moved = {t: (first[t][:2], again[t][:2]) for t in first if first[t][:2] != again[t][:2]}
        require(not moved, f"windows came back elsewhere (before, after): {moved}")
        check_main_window(s, dump)

    with s.step("quit again: the same places are stored"):
        s.quit(app)
        restored = stored_places(s.config_folder)
        crept = {k: (stored[k], restored[k]) for k in stored if stored[k] != restored[k]}
        require(not crept, f"stored places changed over a restart (first, second): {crept}")

    with s.step("Window > 位置の初期化 lays them out to fit again"):
        app = s.start(label="third start")
        s.wait_main_window(app)
        s.choose(app, "ウィンドウ(&W)", "位置の初期化(&I)")
        box = s.wait_message_box(app)
        s.answer_message_box(app, box, "OK")
        dump = s.wait_dump(app, laid_out(screen), "the tool windows laid out again", describe=describe(screen))
        s.screenshot("reset layout")
        s.quit(app)
