"""Two strokes on a blank picture; then a zoom drag in each of the two
displays (bitmap priority, which the program starts in, and vector
priority): with Ctrl and Space held,
the left button pressed on the canvas and dragged down zooms in while the
button is still down (a step after 60 pixels, then one every 30), each step
showing a quick frame of the picture enlarged; after the release the view
is drawn whole at the same zoom. A quick frame enlarges the grid with the
picture, where the whole view draws it at the window's resolution, so the
two agree but for the grid lines and the page's edge."""
from kwscenario import is_dark, require, zoom_percent
from strokes import OFF_CANVAS, open_picture, blank_picture


RULERS = 24  # screen pixels of the view's rulers and their border, left and top


def canvas_rect(app):
    """The view's drawing area on the screen, inside its rulers and scroll
    bars: (x0, y0, x1, y1)."""
    document = app.dump().active_document()
    view = max(document.find_all(cls="QWidget"), key=lambda n: n["w"] * n["h"])
    x, y, w, h = view.rect
    right, bottom = x + w, y + h
    for bar in view.children:
        if bar["w"] < bar["h"]:
            right = min(right, bar["x"])
        else:
            bottom = min(bottom, bar["y"])
    return x + RULERS, y + RULERS, right, bottom


def dark_pixels(image):
    return sum(1 for p in image.getdata() if is_dark(p))


def settled_view(s, app, label):
    """The view's pixels once the program has handled its input and two screenshots in a row agree."""
    return s.settled_screen(app, label, canvas_rect(app))


def zoom_drag(s, app, display):
    """One drag down from the view's middle with Ctrl and Space held, checked
    before and after its release."""
    before_zoom = zoom_percent(app)
    dark_before = dark_pixels(settled_view(s, app, f"{display}, at {before_zoom}%"))
    x0, y0, x1, y1 = canvas_rect(app)
    x, y = (x0 + x1) // 2, (y0 + y1) // 2 - 60
    with s.step(f"{display}: drag down with Ctrl and Space held: the view zooms in before the release"):
        s.focus(app)
        s.x("xdotool", "keydown", "ctrl", "keydown", "space")
        s.press(x, y)
        for dy in range(10, 110, 10):
            s.move(x, y + dy)
        s.wait(lambda: (zoom_percent(app) or 0) > before_zoom,
               f"the status line to show a zoom above {before_zoom}% during the drag",
               describe=lambda: f"it shows {zoom_percent(app)}%")
        during_zoom = zoom_percent(app)
        during = settled_view(s, app, "during the drag")
        dark = dark_pixels(during)
        enlarged = dark_before * (during_zoom / before_zoom) ** 2
        require(0.85 * enlarged < dark < 1.15 * enlarged,
                f"the quick frame at {during_zoom}% shows {dark} dark pixels of the strokes, "
                f"{dark_before} at {before_zoom}% would make about {enlarged:.0f}")

    with s.step(f"{display}: release: the view drawn whole shows the quick frame's pixels"):
        s.x("xdotool", "mouseup", "1")
        s.x("xdotool", "keyup", "space", "keyup", "ctrl")
        s.move(*OFF_CANVAS)
        require(zoom_percent(app) == during_zoom,
                f"the release changed the zoom from {during_zoom}% to {zoom_percent(app)}%")
        after = settled_view(s, app, "after the release")
        differing = sum(1 for a, b in zip(during.getdata(), after.getdata()) if a != b)
        require(differing < 0.04 * after.width * after.height,
                f"{differing} of {after.width * after.height} view pixels differ between the drag's last quick "
                f"frame and the whole redraw at {during_zoom}%")
        require(abs(dark_pixels(after) - dark) < 0.03 * dark,
                f"the whole redraw shows {dark_pixels(after)} dark pixels, the quick frame {dark}")


def run(s):
    with s.step("start with a blank picture and draw two strokes"):
        app, canvas = open_picture(s, blank_picture(s.docs))
        canvas.wait_shows(set(), "blank")
        canvas.draw(1)
        canvas.draw(2)
        canvas.wait_shows({1, 2}, "strokes 1 and 2")
        require(zoom_percent(app) == 100, f"the picture opened at {zoom_percent(app)}%, expected 100%")

    zoom_drag(s, app, "bitmap priority (the display the program starts in)")
    with s.step("View > 優先 : ベクター表示(&V) switches to the other display"):
        s.choose(app, "表示(&V)", "優先 : ベクター表示(&V)")
    zoom_drag(s, app, "vector priority")

    with s.step("quit without saving"):
        s.choose(app, "ファイル(&F)", "終了(&Q)")
        box = s.wait_message_box(app)
        s.press_button(app, box, "いいえ(&N)")
        app.wait_exit()
