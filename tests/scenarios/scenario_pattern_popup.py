"""With a screentone in the first pattern group, the stamp shows the
pattern pane; resting the pointer on the screentone's tile shows its tone
picture (black on the left, white on the right) in a borderless popup at
the brush window's right edge, and moving the pointer away hides it again."""
import os
import struct
import zlib

from kwscenario import is_dark, is_light, require
from strokes import OFF_CANVAS
from toolwindows import PATTERN_PANE, STAMP_SLOT, click_slot, pattern_tile, tool_window

POPUP = "FormPatternPreview"
TONE = (48, 32)  # the tone picture: its left half full ink


def screentone(name, width, height):
    """A ".tq2" file: an 8 x 8 tone at 600 dpi and the 8-bit tone picture."""
    header = b"TQ2 " + bytes(8) + b"0100" + name.encode().ljust(320, b"\0") + struct.pack("<I", 0)
    header = header.ljust(352, b"\0")

    def chunk(dpi, w, h, kind, fmt, compression, data, inflated):
        return (b"TQLD" + struct.pack("<10I", 60, 60 + len(data), dpi, w, h, kind, fmt, compression, len(data),
                                      inflated) + bytes(16) + data)
    rows = bytes([0xAA, 0x55] * 4)
    picture = bytes((255 if x < width // 2 else 0) for _ in range(height) for x in range(width))
    return (header + chunk(600, 8, 8, 0, 1, 1, zlib.compress(rows), len(rows))
            + chunk(0, width, height, 1, 1, 0, picture, len(picture)))


def listing(dump):
    """The pattern pane once it names the screentone."""
    pane = tool_window(dump, PATTERN_PANE)
    return pane if pane and "dots.tq2" in pane.texts() else None


def popup(dump):
    return next((w for w in dump.windows if w.get("title") == POPUP), None)


def run(s):
    group = os.path.join(s.config_folder, "pattern", "--")
    os.makedirs(group, exist_ok=True)
    with open(os.path.join(group, "dots.tq2"), "wb") as out:
        out.write(screentone("dots", *TONE))

    with s.step("the stamp shows the pattern pane with the screentone"):
        app = s.start()
        s.wait_main_window(app)
        click_slot(s, app, STAMP_SLOT)
        pane = s.wait_dump(app, listing, "the pattern pane naming dots.tq2")
        require(popup(app.dump()) is None, "the popup shows before the pointer came")

    with s.step("resting on the screentone's tile shows the popup beside the brush window"):
        tile = pattern_tile(pane, 0)
        s.move(tile[0] - 3, tile[1])
        s.move(*tile)
        shown = s.wait_dump(app, popup, "the pattern popup")
        s.wait_x_window(POPUP)
        frame = pane["frame"]
        require((shown["x"], shown["y"]) == (frame["x"] + frame["w"] + 1, frame["y"]),
                f"the popup stands at {shown['x']}, {shown['y']}; the brush window is {frame}")
        require((shown["w"], shown["h"]) == TONE, f"the popup is {shown['w']} x {shown['h']}, not {TONE}")

        def picture():
            screen = s.screen("popup")
            x0, y0 = shown["x"], shown["y"]
            left = [screen.getpixel((x0 + x, y0 + y)) for x in (2, TONE[0] // 2 - 3) for y in (2, TONE[1] - 3)]
            right = [screen.getpixel((x0 + x, y0 + y)) for x in (TONE[0] // 2 + 2, TONE[0] - 3)
                     for y in (2, TONE[1] - 3)]
            return all(map(is_dark, left)) and all(map(is_light, right)) or None
        s.wait(picture, "the tone picture in the popup: black on the left, white on the right")

    with s.step("moving the pointer away hides the popup"):
        s.move(*OFF_CANVAS)
        s.wait_dump(app, lambda d: popup(d) is None, "the popup to go")
        s.screenshot("popup gone")

    with s.step("quit"):
        s.quit(app)
