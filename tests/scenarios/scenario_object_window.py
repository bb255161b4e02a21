"""The object window beside a document whose vector layer holds two
rectangles, a red one below a blue one: it is titled for a vector layer and
lists both, the last object in the top row (each row shows the object's
colour in its swatch). A click selects the top row; Object > 削除(&D) takes
the blue rectangle out of the list and Edit > 取り消し(&Z) puts it back on
top. The window stores its place, read from config.xml at the start."""
import os
import re
import struct

from kwscenario import require

HERE = os.path.dirname(os.path.abspath(__file__))
TITLE = "レイヤー情報/ Vector"
OBJECT_MENU = "オブジェクト(&O)"
DELETE = "削除(&D)"
ROW_HEIGHT = 40
LIST_GREY = (128, 128, 128)  # the list's background below the last row
RED = (255, 0, 0)
BLUE = (0, 0, 255)
PLACE = (560, 380)


def two_rectangles(path):
    """The sample document with two rectangles, a red one below a blue one."""
    vector_objects(path, '<S c="FF0000" aa="false" name="red" visible="true" alpha="255" type="rect" x="10" y="20"'
                         ' w="30" h="40"/>'
                         '<S c="0000FF" aa="false" name="blue" visible="true" alpha="255" type="rect" x="60" y="30"'
                         ' w="40" h="30"/>')


def vector_objects(path, shapes):
    """The sample document with its objects replaced by the object elements
    given: the description of the container is rewritten, its blocks
    (thumbnail and the layer's empty pixels) kept."""
    with open(os.path.join(HERE, "data", "objects.vkp"), "rb") as f:
        data = f.read()
    magic, (reserved, l1, l2) = data[:8], struct.unpack("<III", data[8:20])
    description = data[20:20 + l1].decode("utf-8")
    blocks = data[20 + l1:20 + l1 + l2]
    description, count = re.subn(r"(<Layer [^>]*type=\"vector\">).*?(</Layer>\s*</Layers>)",
                                 lambda m: m.group(1) + shapes + m.group(2), description, flags=re.S)
    require(count == 1, "the sample document has no vector layer to fill")
    body = description.encode("utf-8")
    with open(path, "wb") as f:
        f.write(magic + struct.pack("<III", reserved, len(body), len(blocks)) + body + blocks)


def quit_without_saving(s, app):
    """File > 終了, answering いいえ when the program asks to save."""
    s.choose(app, "ファイル(&F)", "終了(&Q)")
    s.wait(lambda: not app.running() or s._ended_or(app, lambda d: d.message_boxes()), "a question or the end")
    if app.running():
        s.answer_message_box(app, s.wait_message_box(app), "いいえ(&N)")
    app.wait_exit()


def stored_place(left, top):
    entries = "".join(f'<{key} type="num" value="{value}"/>' for key, value in
                      (("Left", left), ("Top", top), ("Width", 212), ("Height", 260)))
    entries += '<Visible type="bool" value="true"/>'
    return f'<?xml version="1.0" encoding="UTF-8"?>\n<Config><ObjectWindow>{entries}</ObjectWindow></Config>\n'


def object_window(dump):
    return next((w for w in dump.windows if w.cls == "QMainWindow" and w.get("title") == TITLE), None)


def client_of(window):
    return next(c for c in window.children if c.cls == "QWidget")


def swatches(s, client):
    """The colour swatch of each row the list paints, top row first."""
    screen = s.screen("rows").convert("RGB")
    width = client["w"] - 18  # the list's width beside the scroll bar
    colours = []
    while len(colours) < 5:
        top = client["y"] + len(colours) * ROW_HEIGHT
        if screen.getpixel((client["x"] + 120, top + 10)) == LIST_GREY:
            break
        colours.append(screen.getpixel((client["x"] + width - 9, top + 31)))
    return colours


def wait_swatches(s, app, expected, what):
    client = client_of(s.wait_dump(app, object_window, "the object window"))
    s.wait(lambda: swatches(s, client) == expected, what,
           describe=lambda: f"the rows show the swatches {swatches(s, client)}")


def choose_in_window(s, app, menu_caption, *path):
    """An item of a menu in the object window's own menu bar, through its
    submenus when the path names them."""
    s.choose_in(app, object_window, menu_caption, *path)


def run(s):
    two_rectangles(os.path.join(s.docs, "two.vkp"))
    os.makedirs(s.config_folder, exist_ok=True)
    with open(os.path.join(s.config_folder, "config.xml"), "w", encoding="utf-8") as f:
        f.write(stored_place(*PLACE))

    with s.step("start: the object window shows the vector layer at its stored place"):
        app = s.start("two.vkp")
        s.wait_main_window(app)
        s.wait_dump(app, lambda d: d.active_document(), "the document window")
        window = s.wait_dump(app, object_window, f"a window titled {TITLE!r}")
        require(abs(window["x"] - PLACE[0]) < 40, f"the object window is at x {window['x']}, not at its place")

    with s.step("the list shows both rectangles, the last one on top"):
        s.move(1200, 1000)
        wait_swatches(s, app, [BLUE, RED], "the blue row above the red one")

    with s.step("a click selects the top row; Object > Delete takes it out"):
        client = client_of(object_window(app.dump()))
        s.click(client["x"] + 120, client["y"] + 20)
        s.move(1200, 1000)
        choose_in_window(s, app, OBJECT_MENU, DELETE)
        s.move(1200, 1000)
        wait_swatches(s, app, [RED], "only the red row")

    with s.step("Edit > Undo puts the blue rectangle back on top"):
        s.choose(app, "編集(&E)", "取り消し(&Z)")
        s.move(1200, 1000)
        wait_swatches(s, app, [BLUE, RED], "both rows again")

    with s.step("quit without saving: the object window stores its place"):
        # Whether the undone delete still counts as a change is the history's business.
        quit_without_saving(s, app)
        text = open(os.path.join(s.config_folder, "config.xml"), encoding="utf-8").read()
        require(re.search(r"<ObjectWindow>.*<Left[^>]*value=\"%d\"" % PLACE[0], text, re.S),
                "config.xml lacks the object window's place")
