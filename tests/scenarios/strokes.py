"""Three mouse strokes on a blank 200 x 150 picture, and how to tell from
pixels which of them a picture shows; shared by the scenarios that draw."""
import os

from kwscenario import distance_to_polyline, grid_lines, is_dark, is_light, polyline
from PIL import Image

SIZE = (200, 150)
STEP = 8  # pixels between two pointer samples of a stroke
OFF_CANVAS = (1200, 1000)  # where the pointer rests, so that no brush outline is drawn over the canvas

# In document pixels; straight, so that the pointer samples the program
# sees (the toolkit merges moves that queue up) still lie on the line; far
# enough apart that no two strokes touch.
STROKES = [
    [(20, 30), (180, 30)],
    [(20, 60), (180, 95)],
    [(20, 140), (180, 118)],
]


def blank_picture(folder, name="blank.png"):
    path = os.path.join(folder, name)
    Image.new("RGB", SIZE, "white").save(path)
    return path


def check_strokes(pixel, shown, cols=(), rows=(), strokes=STROKES):
    """None when the picture shows exactly the strokes numbered in `shown`
    (1-based), else what is wrong. pixel(x, y) gives a document pixel; the
    points checked run along each stroke's middle from its press to its
    release point."""
    problems = []
    for number, stroke in enumerate(strokes, start=1):
        points = [(x, y) for x, y in polyline(stroke, 2) if x not in cols and y not in rows]
        if len(points) < 10:  # a check of a handful of points would pass whatever the canvas shows
            problems.append(f"only {len(points)} points of stroke {number} lie off the grid lines")
        elif number in shown:
            light = [p for p in points if not is_dark(pixel(*p))]
            if light:
                problems.append(f"stroke {number} ({stroke[0]} to {stroke[-1]}) is missing at {len(light)} of "
                                f"{len(points)} points along it, e.g. {light[:4]}")
        else:
            dark = [p for p in points if not is_light(pixel(*p))]
            if dark:
                problems.append(f"stroke {number} is still there at {len(dark)} of {len(points)} points, "
                                f"e.g. {dark[:4]}")
    return "; ".join(problems) or None


def check_clear_around(pixel, shown, margin=18, cols=(), rows=(), strokes=STROKES):
    """None when every pixel farther than `margin` from the shown strokes is
    light. The brush (the default pen) is 15 pixels wide; the curve through a
    stroke's first samples reaches behind the press point by up to 8 pixels
    more when the samples come far apart in time, as on a loaded machine."""
    lines = [strokes[n - 1] for n in shown]
    wrong = [(x, y) for y in range(SIZE[1]) if y not in rows for x in range(SIZE[0]) if x not in cols
             and min((distance_to_polyline(x, y, line) for line in lines), default=1e9) > margin
             and not is_light(pixel(x, y))]
    return None if not wrong else f"{len(wrong)} pixels away from the strokes are not light, e.g. {wrong[:4]}"


class Canvas:
    """The active document's canvas on the screen, at 100%."""

    def __init__(self, s, app):
        self.s = s
        self.app = app
        s.move(*OFF_CANVAS)
        screen = s.screen("blank canvas")
        self.origin = s.canvas_origin(app, SIZE, screen)
        self.cols, self.rows = grid_lines(screen, self.origin, SIZE)

    def draw(self, number, strokes=STROKES):
        """Stroke `number` with the left button: pressed at its first point,
        moved every STEP pixels, released at its last point."""
        ox, oy = self.origin
        self.s.drag([(ox + x, oy + y) for x, y in polyline(strokes[number - 1], STEP)])
        self.s.move(*OFF_CANVAS)

    def region(self, screen):
        ox, oy = self.origin
        return screen.crop((ox, oy, ox + SIZE[0], oy + SIZE[1]))

    def wait_shows(self, shown, label, strokes=STROKES):
        """Waits until the screen shows exactly these strokes; returns the canvas's pixels."""
        last = {}

        def look():
            last["path"] = self.s.screenshot(label, last.get("path"))  # one file for all the polls
            region = self.region(Image.open(last["path"]).convert("RGB"))
            last["problem"] = check_strokes(lambda x, y: region.getpixel((x, y)), shown, self.cols, self.rows, strokes)
            return region if last["problem"] is None else None
        return self.s.wait(look, f"the canvas to show strokes {sorted(shown) or 'none'}", interval=0.3,
                           describe=lambda: last["problem"])

    def wait_dark(self, rows, what):
        """Waits until every listed document point ((x, y), dark?) is dark or not
        as listed (what is not selected may show the selection's tint); returns
        the canvas's pixels."""
        last = {}

        def look():
            last["path"] = self.s.screenshot(what, last.get("path"))
            region = self.region(Image.open(last["path"]).convert("RGB"))
            last["wrong"] = [(p, region.getpixel(p)) for p, dark in rows if is_dark(region.getpixel(p)) != dark]
            return region if not last["wrong"] else None
        return self.s.wait(look, what, interval=0.3,
                           describe=lambda: f"these points are not as expected: {last['wrong']}")


def open_picture(s, picture):
    """Starts the program on picture and waits for its document window;
    returns the program and its canvas."""
    app = s.start(picture)
    s.wait_main_window(app)
    s.wait_dump(app, lambda d: d.active_document(), "the picture's document window")
    return app, Canvas(s, app)


def differences(a, b):
    """None when two images of the canvas are equal, else where they differ."""
    diff = [(x, y) for y in range(a.height) for x in range(a.width) if a.getpixel((x, y)) != b.getpixel((x, y))]
    return None if not diff else f"{len(diff)} pixels differ, e.g. {diff[:4]}"
