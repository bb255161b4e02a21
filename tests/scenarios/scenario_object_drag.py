"""A vector layer added from the layer window over a blank picture; the
rectangle tool dragged across it makes one rectangle object there; the object
tool drags the rectangle's bottom-right handle 30 pixels right and 20 down,
which grows the object's box by as much and leaves its top-left corner; Ctrl+Z
gives the box back as it was. Then the brush's popup menu on the canvas
chooses the parallel snap and the placement of its direction from the point
clicked; the pointer moved 60 pixels right and 20 down turns the guide to
18.4 degrees. The boxes and the guide are read from the document window's
part of the dump."""
import math
import os

from kwscenario import Node, require
from strokes import OFF_CANVAS, SIZE, blank_picture

TOOLBAR = "ツール"
LAYER = "レイヤー"
RECT_SLOT = 4
OBJECT_SLOT = 11
VECTOR_LAYER = 3
RECTANGLE = 1
DRAG = (30, 20)


def tool_window(dump, title):
    return next((w for w in dump.windows if w.cls == "QMainWindow" and w.get("title") == title), None)


def document(dump):
    active = dump.active_document()
    return active.get("document") if active else None


def box_of(o):
    return (o["x"], o["y"], o["w"], o["h"])


def stored_place(left, top):
    """A config.xml that puts the layer window where no other window opens;
    the object and brush windows then open left of it, right of the canvas."""
    entries = "".join(f'<{key} type="num" value="{value}"/>' for key, value in
                      (("Left", left), ("Top", top), ("Width", 230), ("Height", 280)))
    entries += '<Visible type="bool" value="true"/>'
    return f'<?xml version="1.0" encoding="UTF-8"?>\n<Config><LayerWindow>{entries}</LayerWindow></Config>\n'


def run(s):
    picture = blank_picture(s.docs)
    os.makedirs(s.config_folder, exist_ok=True)
    with open(os.path.join(s.config_folder, "config.xml"), "w", encoding="utf-8") as f:
        f.write(stored_place(800, 600))
    with s.step("start with a blank picture"):
        app = s.start(picture)
        s.wait_main_window(app)
        s.wait_dump(app, lambda d: document(d) and document(d)["layers"] == 1, "the picture's document window")
        s.move(*OFF_CANVAS)

    def choose_tool(slot, group):
        window = s.wait_dump(app, lambda d: tool_window(d, TOOLBAR), "the toolbar window")
        grid = next(c for c in window.children if c.cls == "QWidget")
        s.click(grid["x"] + (slot % 2) * 24 + 13, grid["y"] + (slot // 2) * 24 + 13)
        s.move(*OFF_CANVAS)
        s.wait_dump(app, lambda d: document(d) and document(d).get("toolGroup") == group,
                    f"the tool of group {group}", describe=lambda d: f"the document reads {document(d)}")

    with s.step("add a vector layer with the layer window's V button"):
        window = s.wait_dump(app, lambda d: tool_window(d, LAYER), "the layer window")
        button = next((b for b in window.walk() if b.get("text") == "V"), None)
        require(button is not None and button.get("enabled", True), "the layer window has no enabled V button")
        s.click(*button.center)
        s.move(*OFF_CANVAS)
        s.wait_dump(app, lambda d: document(d) and document(d)["layers"] == 2
                    and document(d).get("layerKind") == VECTOR_LAYER, "a current vector layer",
                    describe=lambda d: f"the document reads {document(d)}")

    with s.step("drag a rectangle with the rectangle tool"):
        choose_tool(RECT_SLOT, 1)
        ox, oy = s.canvas_origin(app, SIZE)
        s.drag([(ox + 40 + i * 10, oy + 40 + i * 8) for i in range(9)])
        # The pointer stays on the canvas until the release is handled: off
        # the window during a box drag it would scroll the view.
        doc = s.wait_dump(app, lambda d: document(d) and len(document(d).get("objects", [])) == 1
                          and document(d), "one object on the vector layer",
                          describe=lambda d: f"the document reads {document(d)}")
        s.move(*OFF_CANVAS)
        rect = doc["objects"][0]
        require(rect["kind"] == RECTANGLE, f"the object is of kind {rect['kind']}, not a rectangle")
        require(rect["selected"], "the new rectangle is not selected")
        before = box_of(rect)
        require(abs(before[0] - 40) <= 1 and abs(before[1] - 40) <= 1 and abs(before[2] - 80) <= 2
                and abs(before[3] - 64) <= 2, f"the rectangle's box is {before}, not about (40, 40, 80, 64)")

    with s.step("drag its bottom-right handle with the object tool"):
        choose_tool(OBJECT_SLOT, 3)
        ox, oy = s.canvas_origin(app, SIZE)
        x0, y0 = ox + before[0] + before[2], oy + before[1] + before[3]
        s.drag([(x0 + DRAG[0] * i // 6, y0 + DRAG[1] * i // 6) for i in range(7)])
        want = (before[0], before[1], before[2] + DRAG[0], before[3] + DRAG[1])

        def grown(d):
            objects = document(d).get("objects", []) if document(d) else []
            return len(objects) == 1 and box_of(objects[0]) == want

        s.wait_dump(app, grown, f"the box to become {want}", describe=lambda d: f"the document reads {document(d)}")
        s.move(*OFF_CANVAS)

    with s.step("Ctrl+Z gives the box back"):
        s.key(app, "ctrl+z")
        s.wait_dump(app, lambda d: document(d) and [box_of(o) for o in document(d).get("objects", [])] == [before],
                    f"the box to be {before} again", describe=lambda d: f"the document reads {document(d)}")

    def popup_item(at, start):
        s.click(*at, button=3)
        menu = s.wait_dump(app, lambda d: d.menus()[-1] if len(d.menus()) == 1 else None, "the canvas popup menu")
        item = next((i for i in Node(menu).items() if i["text"].startswith(start) and not i["separator"]), None)
        require(item is not None and item["enabled"], f"the popup has no enabled item {start!r}; it shows "
                f"{[(i['text'], i['enabled']) for i in Node(menu).items()]}")
        s.click(*Node(item).center)
        s.wait_dump(app, lambda d: not d.menus(), "the popup menu to close")

    def snap(d):
        return (document(d) or {}).get("snap")

    with s.step("the brush's popup menu chooses the parallel snap"):
        choose_tool(0, 0)
        ox, oy = s.canvas_origin(app, SIZE)
        pivot = (ox + 60, oy + 40)
        popup_item(pivot, "平行")
        s.wait_dump(app, lambda d: snap(d) and snap(d)["mode"] == 1, "the parallel snap",
                    describe=lambda d: f"the snap reads {snap(d)}")

    with s.step("the popup's direction item sets the guide by the pointer"):
        popup_item(pivot, "スナップの方向")
        s.wait_dump(app, lambda d: snap(d) and snap(d)["settingGuide"] and snap(d)["pivot"] == [60, 40],
                    "the direction placement from (60, 40)", describe=lambda d: f"the snap reads {snap(d)}")
        for i in range(1, 7):
            s.move(pivot[0] + 10 * i, pivot[1] + round(10 * i / 3))
        want = math.atan2(20, 60)  # 18.4 degrees; the guide starts at 45
        s.wait_dump(app, lambda d: snap(d) and abs(snap(d)["parallelAngle"] - want) < 0.02,
                    "the guide to turn to 18.4 degrees", describe=lambda d: f"the snap reads {snap(d)}")
        s.move(*OFF_CANVAS)

    with s.step("quit without saving"):
        s.choose(app, "ファイル(&F)", "終了(&Q)")
        box = s.wait_message_box(app)
        s.press_button(app, box, "いいえ(&N)")
        app.wait_exit()
