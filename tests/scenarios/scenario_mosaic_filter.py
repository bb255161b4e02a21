"""フィルタ > ピクセル処理 > モザイク on a picture of coloured bands: the dialog
opens with cells of 2 x 2 and the canvas shows them at once; a width typed
into its edit sets the height to the same value and the canvas shows the
larger cells once the edit is still; OK turns the picture into those cells,
and the PNG saved then holds every pixel of the cell means computed here;
Ctrl+Z gives back the original pixels byte for byte."""
from filters import bands_picture, mosaic, off_grid, ok_undo_quit, open_filter, rgb_image, rgba_rows, start_on_bands
from kwscenario import require

SIZE = (160, 120)
TITLE = "モザイク"
MOSAIC = ("ピクセル処理(&P)", "モザイク(&M)...")


def size_edits(dialog):
    """The width and height edits, top to bottom."""
    edits = sorted((e for e in dialog.walk() if e.cls == "QLineEdit"), key=lambda e: e.rect[1])
    require(len(edits) == 2, f"the dialog shows {len(edits)} edits, not the width's and the height's")
    return edits


def run(s):
    original = bands_picture(SIZE)
    rows = rgba_rows(original)
    # Points inside cells and on both sides of band edges and cell edges.
    points = off_grid(SIZE, [(x, y) for y in range(15, 120, 10) for x in (3, 13, 34, 78, 80, 81, 97, 150)])
    require(len(points) >= 20, f"only {len(points)} probe points lie off the grid")

    app, colours, shown = start_on_bands(s, original, points)

    with s.step("the dialog opens with cells of 2 and the canvas shows them"):
        dialog = open_filter(s, app, *MOSAIC, TITLE)
        width, height = size_edits(dialog)
        require((width.get("text"), height.get("text")) == ("2", "2"),
                f"the dialog opens at {width.get('text')} x {height.get('text')}")
        small = rgb_image(mosaic(rows, 2, 2))
        expected = [small.getpixel(p) for p in points]
        s.wait(lambda: colours(points, "previewed at 2") == expected, "the canvas to show cells of 2",
               describe=lambda: f"it shows {colours(points, 'previewed')}, not {expected}")

    with s.step("a width of 7 typed: the height follows and the canvas shows the cells once still"):
        s.click(*width.center)
        s.key(app, "ctrl+a")
        s.type(app, "7")
        s.wait_dump(app, lambda d: (lambda w: w and size_edits(w)[1].get("text") == "7")(d.modal_window(TITLE)),
                    "the height to follow the width")
        large = rgb_image(mosaic(rows, 7, 7))
        expected = [large.getpixel(p) for p in points]
        require(expected != [small.getpixel(p) for p in points], "the probes cannot tell the two sizes apart")
        s.wait(lambda: colours(points, "previewed at 7") == expected, "the canvas to show cells of 7",
               describe=lambda: f"it shows {colours(points, 'previewed')}, not {expected}")

    ok_undo_quit(s, app, dialog, TITLE, "the cells of 7", large, original,
                 lambda: colours(points, "undone") == shown)
