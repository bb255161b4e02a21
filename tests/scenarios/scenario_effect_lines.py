"""フィルタ > 描画 > 集中線 and 流線 on a white page. 集中線: a click on the
dialog's thumbnail moves the centre and the canvas follows; OK draws the
lines, and the PNG saved then leaves a disc about the clicked centre empty
while the lines run through the middle of the page. 流線: a click right of
the compass's middle turns the lines from downward to rightward on the
canvas; after OK the saved lines start wide at the left edge and end short
of the right one. ウニフラッシュ: unchecking 内抜き changes the canvas; after
OK the saved ring keeps the inner half of the page's inscribed ellipse
empty and reaches the middle of the edges. Ctrl+Z gives back the white page
byte for byte each time."""
import math
import os

from filters import save_png, start_on
from kwscenario import require
from PIL import Image

SIZE = (200, 150)
TITLE = "集中線"
PATH = ("フィルタ(&T)", "描画(&D)", "集中線(&L)...")
SPEED_TITLE = "流線"
SPEED_PATH = ("フィルタ(&T)", "描画(&D)", "流線(&R)...")
UNI_TITLE = "ウニフラッシュ"
UNI_PATH = ("フィルタ(&T)", "描画(&D)", "ウニフラッシュ(&U)...")
BOX = (200, 293)  # the thumbnail's and the compass's paint box
CENTRE = (50, 40)  # where the click puts the centre, in page pixels


def dark(rgb):
    return sum(rgb) < 3 * 128


def paint_box(dialog):
    box = next((n for n in dialog.walk() if tuple(n.rect[2:]) == BOX), None)
    require(box is not None, "the dialog has no paint box")
    return box


def column_ink(image, x):
    return sum(dark(image.getpixel((x, y))) for y in range(image.height))


def run(s):
    white = Image.new("RGB", SIZE, (255, 255, 255))
    white.save(os.path.join(s.docs, "white.png"))

    with s.step("start with the white page"):
        app, origin, _ = start_on(s, "white.png", SIZE)

        def canvas(label):
            screen = s.settled_screen(app, label).convert("RGB")
            return screen.crop((origin[0], origin[1], origin[0] + SIZE[0], origin[1] + SIZE[1]))

    with s.step("the menu opens the dialog and the preview shows lines about the page's centre"):
        s.choose(app, *PATH)
        dialog = s.wait_dump(app, lambda d: d.modal_window(TITLE), f"the dialog {TITLE!r}")
        s.wait(lambda: any(dark(p) for p in canvas("previewed").getdata()), "lines on the canvas")
        before = canvas("before the click")
        require(not dark(before.getpixel((SIZE[0] // 2, SIZE[1] // 2))), "the page's centre is inked")

    with s.step("a click on the thumbnail moves the centre; the canvas follows"):
        box = paint_box(dialog)
        # The page's aspect fits the box's width: scale 1, centred vertically.
        top = (BOX[1] - SIZE[1] * BOX[0] // SIZE[0]) // 2
        s.click(box.rect[0] + CENTRE[0], box.rect[1] + top + CENTRE[1])
        s.wait(lambda: canvas("moved").tobytes() != before.tobytes(), "the canvas to show the moved lines")

    with s.step("OK: the saved page holds lines converging on the clicked centre"):
        s.press_button(app, s.wait_dump(app, lambda d: d.modal_window(TITLE), "the dialog"), "OK")
        s.wait(lambda: app.dump().modal_window(TITLE) is None, "the dialog to close")
        saved = save_png(s, app, "lines.png")
        radius = max(math.hypot(x - CENTRE[0], y - CENTRE[1]) for x in (0, SIZE[0]) for y in (0, SIZE[1]))
        # Lines reach in to half the radius at most (length 50 %), less their 8.25 px half-width.
        empty = radius * 0.5 - 9
        inked = [(x, y) for y in range(SIZE[1]) for x in range(SIZE[0]) if dark(saved.getpixel((x, y)))]
        require(len(inked) > 500, f"only {len(inked)} pixels are inked")
        near = [p for p in inked if math.hypot(p[0] - CENTRE[0], p[1] - CENTRE[1]) < empty]
        require(not near, f"{len(near)} inked pixels lie within {empty:.0f} px of the centre, first {near[:3]}")
        middle = [p for p in inked if math.hypot(p[0] - SIZE[0] / 2, p[1] - SIZE[1] / 2) < 60]
        require(middle, "the page's middle is empty, as if the centre had not moved")

    with s.step("Ctrl+Z: the white page again"):
        s.key(app, "ctrl+z")
        back = save_png(s, app, "undone.png")
        require(back.tobytes() == white.tobytes(), "the undone page differs from the white one")

    with s.step("流線 from the menu: the preview's lines run downward"):
        s.choose(app, *SPEED_PATH)
        dialog = s.wait_dump(app, lambda d: d.modal_window(SPEED_TITLE), f"the dialog {SPEED_TITLE!r}")
        s.wait(lambda: any(dark(p) for p in canvas("speed previewed").getdata()), "lines on the canvas")
        down = canvas("downward")
        require(not any(dark(down.getpixel((x, SIZE[1] - 1))) for x in range(SIZE[0])),
                "the downward lines reach the bottom row")

    with s.step("a click right of the compass's middle: the lines run rightward"):
        box = paint_box(dialog)
        s.click(box.rect[0] + BOX[0] - 10, box.rect[1] + BOX[1] // 2)
        s.wait(lambda: any(dark(canvas("rightward").getpixel((0, y))) for y in range(SIZE[1])),
               "lines to start at the left edge")

    with s.step("OK: the saved lines start wide at the left and end short of the right edge"):
        s.press_button(app, s.wait_dump(app, lambda d: d.modal_window(SPEED_TITLE), "the dialog"), "OK")
        s.wait(lambda: app.dump().modal_window(SPEED_TITLE) is None, "the dialog to close")
        saved = save_png(s, app, "speed.png")
        # From x = 100 - R (R = 125, the half-diagonal) over at most 75 % of 2R.
        end = SIZE[0] // 2 - 125 + 0.75 * 250
        require(column_ink(saved, 5) > column_ink(saved, 120) > 0, "the lines do not taper to the right")
        late = [x for x in range(int(end) + 2, SIZE[0]) if column_ink(saved, x)]
        require(not late, f"ink beyond the lines' end at columns {late[:5]}")

    with s.step("Ctrl+Z: the white page again"):
        s.key(app, "ctrl+z")
        back = save_png(s, app, "speed-undone.png")
        require(back.tobytes() == white.tobytes(), "the undone page differs from the white one")

    with s.step("ウニフラッシュ from the menu; unchecking 内抜き changes the canvas"):
        s.choose(app, *UNI_PATH)
        dialog = s.wait_dump(app, lambda d: d.modal_window(UNI_TITLE), f"the dialog {UNI_TITLE!r}")
        s.wait(lambda: any(dark(p) for p in canvas("uni previewed").getdata()), "lines on the canvas")
        tapered = canvas("both tapers")
        box = next((n for n in dialog.find_all(cls="QCheckBox") if n.get("text") == "内抜き(&I)"), None)
        require(box is not None, "the dialog has no 内抜き box")
        s.click(*box.center)
        s.wait(lambda: canvas("outer taper only").tobytes() != tapered.tobytes(), "the canvas to change")

    with s.step("OK: the saved ring leaves the inner half of the ellipse empty"):
        s.press_button(app, s.wait_dump(app, lambda d: d.modal_window(UNI_TITLE), "the dialog"), "OK")
        s.wait(lambda: app.dump().modal_window(UNI_TITLE) is None, "the dialog to close")
        saved = save_png(s, app, "uni.png")
        a, b = SIZE[0] / 2, SIZE[1] / 2
        inked = [(x, y) for y in range(SIZE[1]) for x in range(SIZE[0]) if dark(saved.getpixel((x, y)))]
        require(len(inked) > 300, f"only {len(inked)} pixels are inked")
        inner = [p for p in inked if math.hypot((p[0] + 0.5 - a) / a, (p[1] + 0.5 - b) / b) < 0.4]
        require(not inner, f"{len(inner)} inked pixels inside the ring, first {inner[:3]}")
        edges = [(SIZE[0] - 1, SIZE[1] // 2), (0, SIZE[1] // 2), (SIZE[0] // 2, 0), (SIZE[0] // 2, SIZE[1] - 1)]
        near_edges = [e for e in edges if any(abs(x - e[0]) + abs(y - e[1]) < 12 for x, y in inked)]
        require(len(near_edges) >= 3, f"the ring reaches only {near_edges} of the edges' middles")

    with s.step("Ctrl+Z: the white page once more"):
        s.key(app, "ctrl+z")
        back = save_png(s, app, "uni-undone.png")
        require(back.tobytes() == white.tobytes(), "the undone page differs from the white one")

    with s.step("quit"):
        s.quit(app)
