"""The pattern pane: with two small BMP patterns in the first pattern group,
choosing the stamp on the toolbar turns the brush window into the pattern
pane, which lists them with the first chosen and their side images made; a
click on the other pattern's tile chooses it. The band between the folder
tree and the tiles shows one colour, nothing of the brush list drawn before."""
import os

from PIL import Image

from kwscenario import require
from toolwindows import PATTERN_PANE, client_of, STAMP_SLOT, click_slot, pattern_tile, tool_window


BAND = 3  # pixels between the folder tree and the tiles


def chosen(dump):
    w = tool_window(dump, PATTERN_PANE)
    return next((t for t in w.texts() if t.endswith(".bmp")), None) if w else None


def check_splitter_band(app, shot):
    """The band (97 to 100 pixels into the client area, right of the folder tree and left of the tiles, as
    pattern_tile places them) in one colour from the head panel down to the tree's end."""
    pane = tool_window(app.dump(), PATTERN_PANE)
    tree = pane.find(cls="QTreeWidget")
    require(tree is not None, "the pattern pane shows no folder tree")
    area = client_of(pane)
    left, top = area["x"] + 100 - BAND, area["y"] + 24
    colours = {shot.getpixel((x, y)) for x in range(left, left + BAND) for y in range(top, tree["y"] + tree["h"])}
    require(len(colours) == 1, f"the band right of the folder tree shows the colours {sorted(colours)[:6]}")


def run(s):
    group = os.path.join(s.config_folder, "pattern", "--")
    os.makedirs(group, exist_ok=True)
    Image.new("RGB", (8, 8), (255, 0, 0)).save(os.path.join(group, "red.bmp"))
    Image.new("RGB", (6, 4), (0, 0, 255)).save(os.path.join(group, "blue.bmp"))

    with s.step("the stamp shows the pattern pane with the first pattern chosen"):
        app = s.start()
        s.wait_main_window(app)
        click_slot(s, app, STAMP_SLOT)
        first = s.wait_dump(app, chosen, "the pattern pane naming a pattern")
        s.screenshot("pattern pane")
        for side in ("thumb/red_bmp.bmp", "loop/red_bmp.bmp", "thumb/blue_bmp.bmp", "loop/blue_bmp.bmp"):
            require(os.path.isfile(os.path.join(group, side)), f"the side file {side} is missing")

    with s.step("a click on the second tile chooses the other pattern"):
        s.click(*pattern_tile(tool_window(app.dump(), PATTERN_PANE), 1))
        other = "blue.bmp" if first == "red.bmp" else "red.bmp"
        s.wait_dump(app, lambda d: chosen(d) == other, f"the pattern pane to name {other}",
                    describe=lambda d: f"it names {chosen(d)!r}")
        shot = s.screen("second pattern chosen")
        check_splitter_band(app, shot)

    with s.step("quit"):
        s.quit(app)
