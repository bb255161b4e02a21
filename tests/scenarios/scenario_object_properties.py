"""The property dialog of a rectangle, opened by a double-click on its row in
the object window: the name typed over, the opacity slider dragged to its
left end (the rectangle takes the opacity on the release, while the dialog
is open), OK: the document holds the new name and opacity; Ctrl+Z gives both
back. Object > プロパティ(&P)... opens the dialog again; the same drag, then
キャンセル, leaves the rectangle as it was. The names and opacities are read
from the document window's part of the dump."""
import os

from kwscenario import require
from scenario_object_window import (OBJECT_MENU, choose_in_window, client_of, object_window, quit_without_saving,
                                    two_rectangles)

TITLE = "オブジェクト プロパティ"
PROPERTIES = "プロパティ(&P)..."
SLIDER = (72, 36, 145, 21)  # the opacity slider in the dialog's client area
BLUE = 1  # the blue rectangle's index: the top row


def document(dump):
    active = dump.active_document()
    return active.get("document") if active else None


def blue(dump):
    objects = document(dump).get("objects", []) if document(dump) else []
    return objects[BLUE] if len(objects) > BLUE else None


def dialog(dump):
    return dump.modal_window(TITLE)


def drag_opacity_to_zero(s, window):
    client = max((c for c in window.children if c.cls == "QWidget"), key=lambda c: c["w"] * c["h"])
    x, y, w, h = SLIDER
    top = client["y"] + y + h // 2
    # The thumb of an opaque object sits at the right end.
    s.drag([(client["x"] + x + w - 2 - i * (w + 10) // 8, top) for i in range(9)])


def wait_blue(s, app, name, alpha, what):
    s.wait_dump(app, lambda d: blue(d) and blue(d)["name"] == name and blue(d)["alpha"] == alpha, what,
                describe=lambda d: f"the blue rectangle reads {blue(d)}")


def run(s):
    two_rectangles(os.path.join(s.docs, "two.vkp"))
    with s.step("start with two rectangles"):
        app = s.start("two.vkp")
        s.wait_main_window(app)
        wait_blue(s, app, "blue", 255, "the blue rectangle, opaque")

    with s.step("a double-click on the top row opens the property dialog"):
        client = client_of(s.wait_dump(app, object_window, "the object window"))
        row = (client["x"] + 120, client["y"] + 20)
        s.double_click(*row)
        window = s.wait_dump(app, dialog, f"the dialog {TITLE!r}")
        name = next((e.get("text") for e in window.walk() if e.cls == "QLineEdit"), None)
        require(name == "blue", f"the dialog shows the name {name!r}")

    with s.step("type a name, drag the opacity to 0: the rectangle takes it at once"):
        s.key(app, "ctrl+a")
        s.type(app, "box")
        drag_opacity_to_zero(s, window)
        wait_blue(s, app, "blue", 0, "the live opacity 0, the name not yet")

    with s.step("OK keeps the name and the opacity"):
        s.press_button(app, s.wait_dump(app, dialog, "the dialog"), "OK")
        s.wait(lambda: dialog(app.dump()) is None, "the dialog to close")
        wait_blue(s, app, "box", 0, "the new name and opacity")

    with s.step("Ctrl+Z gives both back in one step"):
        s.key(app, "ctrl+z")
        wait_blue(s, app, "blue", 255, "the old name and opacity")

    with s.step("Object > Properties, a drag, Cancel: nothing changes"):
        s.move(1200, 1000)
        choose_in_window(s, app, OBJECT_MENU, PROPERTIES)
        window = s.wait_dump(app, dialog, f"the dialog {TITLE!r} from the menu")
        drag_opacity_to_zero(s, window)
        wait_blue(s, app, "blue", 0, "the live opacity")
        s.press_button(app, s.wait_dump(app, dialog, "the dialog"), "キャンセル")
        s.wait(lambda: dialog(app.dump()) is None, "the dialog to close")
        wait_blue(s, app, "blue", 255, "the opacity as before the dialog")

    with s.step("quit without saving"):
        quit_without_saving(s, app)
