"""A stroke on a blank picture; then Space held while dragging scrolls the
canvas under the pointer (the stroke moves with it and nothing is drawn),
also in the vector-priority display over a long sway whose frames move the
ones before them, and a click with Ctrl and Space held zooms in, shown in
the document's status line."""
import copy

from kwscenario import require, zoom_percent
from strokes import OFF_CANVAS, Canvas, blank_picture, check_clear_around, check_strokes

SHIFT = (36, 24)  # screen pixels the Space drag moves the canvas by
# A sway far past the 256 pixels the view renders around the window, and
# most of the way back: the frames on the way move the one before.
SWAY = [(30 * i, 0) for i in range(11)] + [(300 - 30 * i, 4 * i) for i in range(1, 10)]


def run(s):
    picture = blank_picture(s.docs)
    with s.step("start with a blank picture and draw a stroke"):
        app = s.start(picture)
        s.wait_main_window(app)
        s.wait_dump(app, lambda d: d.active_document(), "the picture's document window")
        canvas = Canvas(s, app)
        canvas.wait_shows(set(), "blank")
        canvas.draw(1)
        canvas.wait_shows({1}, "stroke 1")

    with s.step("drag with Space held: the canvas follows the pointer"):
        ox, oy = canvas.origin
        start = (ox + 100, oy + 75)
        path = [(start[0] + SHIFT[0] * i // 6, start[1] + SHIFT[1] * i // 6) for i in range(7)]
        s.focus(app)
        s.x("xdotool", "keydown", "space")
        s.drag(path)
        s.x("xdotool", "keyup", "space")
        s.move(*OFF_CANVAS)
        moved = copy.copy(canvas)
        moved.origin = (ox + SHIFT[0], oy + SHIFT[1])
        image = moved.wait_shows({1}, "stroke 1 moved with the canvas")
        problem = check_clear_around(lambda x, y: image.getpixel((x, y)), {1}, cols=moved.cols, rows=moved.rows)
        require(problem is None, f"the Space drag drew on the canvas: {problem}")

    with s.step("vector priority: a long sway with Space held, still held: the stroke where the pointer left it"):
        s.choose(app, "表示(&V)", "優先 : ベクター表示(&V)")
        ox, oy = moved.origin
        start = (ox + 100, oy + 75)
        s.focus(app)
        s.x("xdotool", "keydown", "space")
        s.press(*start)
        for dx, dy in SWAY:
            s.move(start[0] + dx, start[1] + dy)
        swayed = copy.copy(canvas)
        swayed.origin = (ox + SWAY[-1][0], oy + SWAY[-1][1])
        # The frame the last move left, not one a later redraw would fix.
        image = swayed.region(s.settled_screen(app, "the sway's last frame"))
        s.x("xdotool", "mouseup", "1")
        s.x("xdotool", "keyup", "space")
        pixel = image.getpixel
        problem = check_strokes(lambda x, y: pixel((x, y)), {1}, swayed.cols, swayed.rows)
        require(problem is None, f"the sway's last frame does not show the stroke where it was left: {problem}")
        problem = check_clear_around(lambda x, y: pixel((x, y)), {1}, cols=swayed.cols, rows=swayed.rows)
        require(problem is None, f"the sway's last frame shows marks off the stroke: {problem}")
        swayed.wait_shows({1}, "stroke 1 after the release")

    with s.step("click with Ctrl and Space held: the view zooms in"):
        before = s.wait_dump(app, lambda d: zoom_percent(app), "the zoom in the status line")
        require(before == 100, f"the picture opened at {before}%, expected 100%")
        s.focus(app)
        s.x("xdotool", "keydown", "ctrl", "keydown", "space")
        s.click(ox + 100, oy + 75)
        s.x("xdotool", "keyup", "space", "keyup", "ctrl")
        s.move(*OFF_CANVAS)
        s.wait(lambda: (zoom_percent(app) or 0) > 100, "the status line to show a zoom above 100%",
               describe=lambda: f"it shows {zoom_percent(app)}%")

    with s.step("quit: the picture holds the one stroke"):
        s.choose(app, "ファイル(&F)", "終了(&Q)")
        box = s.wait_message_box(app)
        s.press_button(app, box, "いいえ(&N)")
        app.wait_exit()
