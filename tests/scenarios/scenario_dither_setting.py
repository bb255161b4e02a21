"""A white picture made a 1-bit layer in the layer window (変換 > 1bpp): a
gradation dragged across it comes out as halftone dots, the program's
binarisation at the start. Undone; 編集 > 画像解像度の変更 takes the page
from 600 to 300 dpi, and the same gradation comes out in finer dots: the
screen keeps its lines per inch, so the binarisation follows the resolution.
Undone; the object window's information row opens the binarisation dialog
二値化設定, where "50% を基準に" is chosen and OK pressed: the same gradation
now comes out as one clean edge, ink on one side and none on the other."""
from filters import off_grid, start_on
from kwscenario import document_status, require
from scenario_layer_halftone import double_click_row
from scenario_layer_window import convert_layer
from scenario_object_window import quit_without_saving
from scenario_toolbar import grid_of, slot_corner, toolbar
from strokes import OFF_CANVAS, SIZE, blank_picture

TITLE = "二値化設定"
ONE_BIT = "&1bppレイヤーに変換..."
RESAMPLE = "画像解像度の変更"
GRADATION = 13  # the toolbar's slot
INFO_ROW = (100, 30)  # in the object window's client: the 1-bit layer's information box
DRAG = [(20, 75), (60, 75), (100, 75), (140, 75), (180, 75)]
# Off the millimetre grid at 300 dpi, and so at 600 dpi too.
COLUMNS = [x for x, _ in off_grid(SIZE, [(x, 75) for x in range(40, 161)], dpi=300)]
ROWS = [y for _, y in off_grid(SIZE, [(100, y) for y in range(60, 91, 3)], dpi=300)]


def rows_of_ink(s, origin, label):
    """Per row, the columns' ink (True) or none (False); None where a pixel
    is neither ink nor the transparent canvas's light checkerboard."""
    screen = s.screen(label).convert("RGB")
    out = []
    for y in ROWS:
        row = []
        for x in COLUMNS:
            p = screen.getpixel((origin[0] + x, origin[1] + y))
            row.append(True if max(p) < 60 else False if min(p) > 200 else None)
        out.append(row)
    return out


def edges(row):
    return sum(1 for a, b in zip(row, row[1:]) if a != b)


def dots(s, origin, label):
    """The edges between ink and none along the rows, once every row shows
    dots (more than 6 edges) and nothing else; else None."""
    rows = rows_of_ink(s, origin, label)
    counts = [edges(r) for r in rows]
    return sum(counts) if all(c > 6 and None not in r for c, r in zip(counts, rows)) else None


def drag_gradation(s, origin):
    s.drag([(origin[0] + x, origin[1] + y) for x, y in DRAG])
    s.move(*OFF_CANVAS)


def dotted_gradation(s, app, origin, label):
    """Drags the gradation, waits for its dots and undoes it; the edges of
    its dots."""
    drag_gradation(s, origin)
    found = s.wait(lambda: dots(s, origin, label), f"the gradation's {label}",
                   describe=lambda: f"rows {rows_of_ink(s, origin, label)}")
    s.key(app, "ctrl+z")
    s.wait(lambda: not any(any(r) for r in rows_of_ink(s, origin, "undone")), "the gradation undone")
    return found


def run(s):
    require(len(COLUMNS) > 60 and len(ROWS) >= 4, "too few points lie off the grid")
    blank_picture(s.docs)
    with s.step("start with a white picture"):
        app, origin, _ = start_on(s, "blank.png", SIZE)

    with s.step("変換 > 1bpp in the layer window, the gradation tool chosen"):
        convert_layer(s, app, ONE_BIT, 0)
        x, y = slot_corner(grid_of(s.wait_dump(app, toolbar, "the toolbar")), GRADATION)
        s.click(x + 12, y + 12)

    with s.step("a gradation comes out as halftone dots"):
        coarse = dotted_gradation(s, app, origin, "dots")

    with s.step(f"{RESAMPLE}: 300 dpi"):
        s.choose(app, "編集(&E)", "画像解像度の変更(&R)...")
        dialog = s.wait_dump(app, lambda d: d.modal_window(RESAMPLE), f"the dialog {RESAMPLE!r}")
        dpi = max(dialog.find_all(cls="QLineEdit"), key=lambda n: n["y"])  # below the width and the height
        require(dpi.get("text") == "600", f"the resolution reads {dpi.get('text')!r}")
        s.click(*dpi.center)
        s.key(app, "ctrl+a")
        s.type(app, "300")
        s.press_button(app, app.dump().modal_window(RESAMPLE), "OK")
        s.wait_dump(app, lambda d: "300dpi" in document_status(d.active_document()), "the page at 300 dpi",
                    describe=lambda d: f"the status line shows {document_status(d.active_document())}")

    with s.step("the same gradation comes out in finer dots"):
        fine = dotted_gradation(s, app, origin, "finer dots")
        # Half the cell's side: about twice the edges along a row.
        require(fine > 1.5 * coarse, f"the dots at 300 dpi give {fine} edges, at 600 dpi {coarse}")

    with s.step("the object window's information row opens 二値化設定; 50% を基準に, OK"):
        double_click_row(s, app, INFO_ROW)
        dialog = s.wait_dump(app, lambda d: d.modal_window(TITLE), f"the dialog {TITLE!r}")
        style = dialog.find(cls="QComboBox")
        require(style.get("text") == "ハーフトーン", f"the style reads {style.get('text')!r}")
        s.click(*style.center)
        s.key(app, "Down")
        s.key(app, "Return")
        s.wait_dump(app, lambda d: d.modal_window(TITLE).find(cls="QComboBox").get("text") == "50% を基準に",
                    "the style 50% を基準に")
        s.press_button(app, app.dump().modal_window(TITLE), "OK")
        s.wait(lambda: app.dump().modal_window(TITLE) is None, "the dialog to close")

    with s.step("the same gradation comes out as one clean edge"):
        drag_gradation(s, origin)

        def one_edge():
            rows = rows_of_ink(s, origin, "edge")
            return all(edges(r) == 1 and None not in r for r in rows) and len({r.index(not r[0]) for r in rows}) == 1
        s.wait(one_edge, "one edge down the gradation", describe=lambda: f"rows {rows_of_ink(s, origin, 'edge')}")

    with s.step("quit"):
        quit_without_saving(s, app)
