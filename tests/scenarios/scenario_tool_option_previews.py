"""The tool option window's previews and the stamp's pattern mode: with
pure red as the foreground the gradation tool's swatch runs from red into
the white background; with the brush window hidden, choosing パターン as
the stamp's mode brings it back, and a click on the stamp's preview, with
no pattern in the library, opens the file dialog that adds one."""
from kwscenario import require
from toolwindows import click_slot, pick_pure_red, tool_window

OPTIONS = "ツールオプション"
PANE = "パターン"
GRADATION_SLOT = 13
STAMP_SLOT = 3
WINDOW_MENU = "ウィンドウ(&W)"
BRUSH_WINDOW_ITEM = "ブラシ/パターンの表示(&B)"


def options(dump):
    return tool_window(dump, OPTIONS)


def boxes(dump, side):
    """The option window's painted boxes of that size, left first."""
    window = options(dump)
    found = [n for n in window.walk() if n.cls != "QMainWindow" and (n["w"], n["h"]) == (side, side)] if window else []
    return sorted(found, key=lambda n: n["x"])


def stamp_mode(dump):
    window = options(dump)
    return next((c for c in window.find_all(cls="QComboBox") if c.get("text") in ("コピー", "パターン")), None)


def run(s):
    with s.step("start; pure red becomes the foreground"):
        app = s.start()
        s.wait_main_window(app)
        s.wait_dump(app, options, "the tool option window")
        pick_pure_red(s, app)

    with s.step("the gradation tool's swatch runs from red into white"):
        click_slot(s, app, GRADATION_SLOT)
        swatch = s.wait_dump(app, lambda d: (boxes(d, 45) or [None])[0], "the gradation swatch")

        def colours():
            screen = s.screen("swatch")
            at = lambda x, y: screen.getpixel((swatch["x"] + x, swatch["y"] + y))[:3]
            start, middle, end = at(3, 3), at(22, 22), at(41, 41)
            red = start[0] > 230 and start[1] < 30 and start[2] < 30
            pink = middle[0] > 230 and 60 < middle[1] < 200 and abs(middle[1] - middle[2]) < 20
            white = min(end) > 225
            return (start, middle, end) if red and pink and white else None
        s.wait(colours, "red at the swatch's start, pink in its middle and white at its end")

    def choose_mode(key, text):
        s.click(*s.wait_dump(app, stamp_mode, "the stamp's mode box").center)
        s.key(app, key)
        s.key(app, "Return")
        s.wait_dump(app, lambda d: stamp_mode(d).get("text") == text, f"the stamp's mode {text}")

    with s.step("the copy stamp; the Window menu hides the brush window"):
        click_slot(s, app, STAMP_SLOT)
        s.wait_dump(app, lambda d: tool_window(d, PANE), "the brush window's pattern pane")
        require(stamp_mode(app.dump()).get("text") == "パターン", "the stamp does not start in pattern mode")
        choose_mode("Up", "コピー")
        s.choose(app, WINDOW_MENU, BRUSH_WINDOW_ITEM)
        s.wait_dump(app, lambda d: tool_window(d, PANE) is None, "the brush window to go")

    with s.step("the stamp's pattern mode brings the brush window back"):
        choose_mode("Down", "パターン")
        s.wait_dump(app, lambda d: tool_window(d, PANE), "the brush window shown again")
        s.screenshot("pattern mode")

    with s.step("a click on the stamp's preview without a pattern opens the pattern file dialog"):
        preview = s.wait_dump(app, lambda d: (boxes(d, 50) or [None])[0], "the stamp's previews")
        s.click(*preview.center)
        s.wait_file_dialog(app)
        s.screenshot("pattern file dialog")
        s.key(app, "Escape")
        s.wait_dump(app, lambda d: not d.file_dialogs(), "the file dialog to close")

    with s.step("quit"):
        s.quit(app)
