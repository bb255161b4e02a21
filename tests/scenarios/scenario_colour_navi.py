"""The colour window and the navigator beside a blank picture: a click on
the top-right corner of the colour square makes pure red the foreground
(its text reads #FF0000) and the next stroke is red; the colour text's
menu copies "FF0000", which another program reads from the clipboard; the
navigator's picture shows the stroke soon after it is drawn;
after zooming in with the navigator's button a drag in the navigator
scrolls the document window."""
import os

from kwscenario import require
from strokes import OFF_CANVAS, Canvas, blank_picture, polyline, STROKES
from toolwindows import COLOUR, client_of, colour_texts, pick_pure_red, tool_window

NAVI = "ナビゲータ"


def run(s):
    blank_picture(s.docs)

    with s.step("start: the colour and navigator windows are there"):
        app = s.start("blank.png")
        s.wait_main_window(app)
        s.wait_dump(app, lambda d: tool_window(d, COLOUR), "the colour window")
        s.wait_dump(app, lambda d: tool_window(d, NAVI), "the navigator window")
        s.wait_dump(app, lambda d: "#000000" in colour_texts(d), "the colour text #000000", describe=colour_texts)

    with s.step("a click on the square's top-right corner chooses pure red"):
        pick_pure_red(s, app)
        s.move(*OFF_CANVAS)

    with s.step("the next stroke is red"):
        canvas = Canvas(s, app)
        canvas.draw(1)
        ox, oy = canvas.origin

        def red():
            screen = s.screen("red stroke")
            points = [p for p in polyline(STROKES[0], 4)][3:-3]
            pixels = [screen.getpixel((ox + x, oy + y))[:3] for x, y in points]
            return all(r > 200 and g < 60 and b < 60 for r, g, b in pixels) or None
        s.wait(red, "the stroke to show in pure red")

    with s.step("the navigator's picture shows the red stroke a moment later"):
        def navi_red():
            navi = tool_window(app.dump(), NAVI)
            screen = s.screen("navigator picture")
            x0, y0, w, h = client_of(navi).rect
            reds = sum(1 for y in range(y0, y0 + h, 2) for x in range(x0, x0 + w, 2)
                       if (lambda r, g, b: r > 180 and g < 90 and b < 90)(*screen.getpixel((x, y))[:3]))
            return reds > 3 or None
        s.wait(navi_red, "the navigator's picture to show the stroke")

    with s.step("the colour text's menu copies FF0000 for other programs"):
        window = tool_window(app.dump(), COLOUR)
        text = next(l for l in window.find_all(cls="QLabel") if l.get("text") == "#FF0000")
        s.click(*text.center, button=3)
        menu = s.wait_dump(app, lambda d: d.menus()[-1] if d.menus() else None, "the colour text's menu")
        item = next((i for i in menu.items() if i["text"] == "&Copy"), None)
        require(item is not None, f"the menu shows {[i['text'] for i in menu.items()]}")
        s.click(*item.center)
        s.wait(lambda: s.x("xclip", "-o", "-selection", "clipboard", check=False) == "FF0000" or None,
               "xclip to read FF0000 from the clipboard",
               describe=lambda: repr(s.x("xclip", "-o", "-selection", "clipboard", check=False)))

    with s.step("zoomed in, a drag in the navigator scrolls the document"):
        navi = tool_window(app.dump(), NAVI)
        buttons = navi.find_all(cls="QPushButton")
        require(len(buttons) >= 9, f"the navigator shows {len(buttons)} buttons")
        for _ in range(4):
            s.click(*buttons[0].center)
        s.move(*OFF_CANVAS)
        document = app.dump().active_document()
        before = s.screen("zoomed").crop((document["x"], document["y"], document["x"] + document["w"],
                                          document["y"] + document["h"]))
        nclient = client_of(navi)
        cx, cy = nclient["x"] + nclient["w"] // 2, nclient["y"] + 22 + (nclient["h"] - 22) // 2
        s.drag([(cx, cy), (cx - 20, cy - 15), (cx - 40, cy - 30), (nclient["x"] + 4, nclient["y"] + 26)])
        s.move(*OFF_CANVAS)

        def scrolled():
            after = s.screen("dragged").crop((document["x"], document["y"], document["x"] + document["w"],
                                              document["y"] + document["h"]))
            return list(after.getdata()) != list(before.getdata()) or None
        s.wait(scrolled, "the document window to show another part of the picture")

    with s.step("quit without saving: both windows store their places"):
        s.choose(app, "ファイル(&F)", "終了(&Q)")
        s.press_button(app, s.wait_message_box(app), "いいえ(&N)")
        app.wait_exit()
        text = open(os.path.join(s.config_folder, "config.xml"), encoding="utf-8").read()
        require("NaviWindow" in text and "ColorWindow" in text, "config.xml lacks NaviWindow or ColorWindow")
