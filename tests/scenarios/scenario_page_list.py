"""A four-page project whose pages are real documents (written by the
program's document writer, each with a thumbnail of its own colour) opens
with File > 開く, and on the project tab shows the four thumbnails in facing pairs
(page 1 alone left of the centre line, then 3 | 2, then 4 alone on the
right). Dragging page 3 onto page 2 puts it before page 2; the project file
is written at once, and after a new start the reopened project keeps the
new order. Resting the pointer on a page brings up its preview popup beside
the layer window, showing the page's thumbnail."""
import os
import re
import subprocess

from kwscenario import require
from scenario_open_project import PROJECT_WINDOW, open_file
from toolwindows import client_of, tool_window

TAB_HEIGHT = 27  # the list starts below the tab strip
ROW = 70         # the default thumbnail size: one row per sheet
PREVIEW = "FormPagePreview"
MANAGE = "管理(&M)"
# The pages' thumbnail colours, in the order of the files 0001 .. 0004.
COLOURS = [(230, 40, 40), (40, 180, 60), (50, 70, 220), (240, 200, 30)]


def near(pixel, colour, tolerance=12):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, colour))


def list_area(app):
    """The list's left, top and width on the screen: the client without the scroll bar."""
    window = tool_window(app.dump(), PROJECT_WINDOW)
    client = client_of(window)
    bar = max(window.find_all(cls="QScrollBar"), key=lambda b: b["h"])
    return client["x"], client["y"] + TAB_HEIGHT, bar["x"] - client["x"]


def page_centre(app, row, left):
    """Where the layout puts a page's picture: left of the centre line or
    right of it, in the middle of its row."""
    x0, top, width = list_area(app)
    cx = x0 + width // 2
    return (cx - 3 - 16 if left else cx + 4 + 16), top + row * ROW + ROW // 2


def check_layout(s, app, order, label):
    """order: the colours of pages 1 .. 4 in book order."""
    places = [(0, True), (1, False), (1, True), (2, False)]  # page 1 | page 2 on the right, 3 left | 4 right
    screen = s.settled_screen(app, label)
    for page, ((row, left), colour) in enumerate(zip(places, order), start=1):
        x, y = page_centre(app, row, left)
        pixel = screen.getpixel((x, y))
        require(near(pixel, colour), f"{label}: page {page} at {(x, y)} shows {pixel}, not {colour}")
    x, y = page_centre(app, 0, False)
    require(not any(near(screen.getpixel((x, y)), c) for c in order),
            f"{label}: page 1 is not alone on its row")


def open_book(s, app, book):
    """Opens the project and clicks the window's project tab, the strip's first."""
    open_file(s, app, book)
    window = s.wait_dump(app, lambda d: tool_window(d, PROJECT_WINDOW), f"the window {PROJECT_WINDOW!r}")
    client = client_of(window)
    s.click(client["x"] + 30, client["y"] + TAB_HEIGHT // 2)
    s.wait_dump(app, lambda d: MANAGE in menu_captions(d), "the project tab's menus")


def menu_captions(dump):
    window = tool_window(dump, PROJECT_WINDOW)
    bar = window.find(cls="QMenuBar") if window else None
    return [i["text"] for i in bar.items()] if bar else []


def write_book(s, folder, names, width, height, fill=False, attributes=""):
    """Page documents of the given names in the folder, each of its colour of
    COLOURS in the stored thumbnail (with fill in its pixels too), and
    book.vkps from page number 1 listing them; returns the project's path."""
    writer = os.path.join(os.path.dirname(s.program), "page_document_writer")
    for name, (r, g, b) in zip(names, COLOURS):
        subprocess.run([writer, os.path.join(folder, name), str(width), str(height), f"{r:02x}{g:02x}{b:02x}"]
                       + (["fill"] if fill else []), check=True)
    book = os.path.join(folder, "book.vkps")
    with open(book, "w", encoding="utf-8") as f:
        f.write(f'<?xml version="1.0" encoding="UTF-8"?>\n<Project begin="1" dir="0"{attributes}>'
                + "".join(f'<Page filename="{n}"/>' for n in names) + "</Project>\n")
    return book


def run(s):
    folder = os.path.join(s.docs, "book")
    os.makedirs(folder)
    names = [f"{i:04d}.vkp" for i in range(1, 5)]
    book = write_book(s, folder, names, 700, 1000)

    with s.step("File > 開く of the project shows four thumbnails in facing pairs"):
        app = s.start()
        s.wait_main_window(app)
        open_book(s, app, book)
        check_layout(s, app, COLOURS, "opened")
    with s.step("drag page 3 onto page 2"):
        start = page_centre(app, 1, True)
        end = page_centre(app, 1, False)
        middle = ((start[0] + end[0]) // 2, start[1] + 5)
        s.drag([start, middle, end])
        expected = [names[0], names[2], names[1], names[3]]
        s.wait(lambda: re.findall(r'filename="([^"]*)"', open(book, encoding="utf-8").read()) == expected,
               "book.vkps to list the pages as 1, 3, 2, 4")
        check_layout(s, app, [COLOURS[0], COLOURS[2], COLOURS[1], COLOURS[3]], "after the drag")
    with s.step("quit"):
        s.quit(app)
    with s.step("the next start: the reopened project keeps the new order"):
        app = s.start()
        s.wait_main_window(app)
        open_book(s, app, book)
        check_layout(s, app, [COLOURS[0], COLOURS[2], COLOURS[1], COLOURS[3]], "reopened")
    with s.step("resting on a page shows its preview"):
        x, y = page_centre(app, 1, False)
        s.move(x - 2, y)
        s.move(x, y)
        popup = s.wait_dump(app, lambda d: next((w for w in d.windows if w.get("title") == PREVIEW), None),
                            "the preview popup")
        window = tool_window(app.dump(), PROJECT_WINDOW)
        require(popup["x"] >= window["x"] + window["w"] - 2 or popup["x"] + popup["w"] <= window["x"] + 2,
                f"the popup at {popup.rect} lies over the layer window at {window.rect}")
        screen = s.settled_screen(app, "preview")
        px, py = popup.center
        require(near(screen.getpixel((px, py)), COLOURS[2]),
                f"the popup shows {screen.getpixel((px, py))}, not page 2's document 0003.vkp")
    with s.step("quit again"):
        s.quit(app)
