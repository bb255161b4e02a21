"""The pattern pane: with two small BMP patterns in the first pattern group,
choosing the stamp on the toolbar turns the brush window into the pattern
pane, which lists them with the first chosen and their side images made; a
click on the other pattern's tile chooses it."""
import os

from PIL import Image

from kwscenario import require

TITLE = "パターン"
TOOLBAR = "ツール"
STAMP_SLOT = 3
TREE = 100  # the folder tree and its splitter band left of the list
HEAD = 24   # the head panel without the preview
CELL = 25   # the catalogue's tiles


def window(dump, title):
    return next((w for w in dump.windows if w.cls == "QMainWindow" and w.get("title") == title), None)


def chosen(dump):
    w = window(dump, TITLE)
    return next((t for t in w.texts() if t.endswith(".bmp")), None) if w else None


def run(s):
    group = os.path.join(s.config_folder, "pattern", "--")
    os.makedirs(group, exist_ok=True)
    Image.new("RGB", (8, 8), (255, 0, 0)).save(os.path.join(group, "red.bmp"))
    Image.new("RGB", (6, 4), (0, 0, 255)).save(os.path.join(group, "blue.bmp"))

    with s.step("the stamp shows the pattern pane with the first pattern chosen"):
        app = s.start()
        s.wait_main_window(app)
        toolbar = s.wait_dump(app, lambda d: window(d, TOOLBAR), "the toolbar")
        grid = next(c for c in toolbar.children if c.cls == "QWidget")
        s.click(grid["x"] + (STAMP_SLOT % 2) * 24 + 13, grid["y"] + (STAMP_SLOT // 2) * 24 + 13)
        first = s.wait_dump(app, chosen, "the pattern pane naming a pattern")
        s.screenshot("pattern pane")
        for side in ("thumb/red_bmp.bmp", "loop/red_bmp.bmp", "thumb/blue_bmp.bmp", "loop/blue_bmp.bmp"):
            require(os.path.isfile(os.path.join(group, side)), f"the side file {side} is missing")

    with s.step("a click on the second tile chooses the other pattern"):
        pane = window(app.dump(), TITLE)
        area = next(c for c in pane.children if c.cls == "QWidget")
        s.click(area["x"] + TREE + CELL + CELL // 2, area["y"] + HEAD + CELL // 2)
        other = "blue.bmp" if first == "red.bmp" else "red.bmp"
        s.wait_dump(app, lambda d: chosen(d) == other, f"the pattern pane to name {other}",
                    describe=lambda d: f"it names {chosen(d)!r}")
        s.screenshot("second pattern chosen")

    with s.step("quit"):
        s.quit(app)
