"""The 3D editor's property pages through real keys: a box added to a new
scene shows the Box page; typing 300 into its X edit widens the box in the
view at once; a text that is no number ("x") is named in a warning and the
view stays as it was. The view saved as a camera shows the Camera page,
whose field-of-view bar, taken to its narrow end by Home, changes the view."""
import os

from kwscenario import differing_pixels, message_text, require
from scenario_object_window import OBJECT_MENU, choose_in_window, vector_objects
from scenario_scene3d_editor import PAGE_WIDTH, editor
from scenario_scene3d_overlay_import import ok_and_quit


def editor_view(s, app, label):
    """The editor's view alone, left of the pages, whose edits show what was typed."""
    x, y, w, h = s.wait_dump(app, editor, "the 3D editor").rect
    return s.settled_screen(app, label, (x, y, x + w - PAGE_WIDTH, y + h))


def page_edits(s, app):
    """The edits of the page shown, row by row: the sizes, then the counts."""
    window = s.wait_dump(app, editor, "the 3D editor")
    edits = sorted(window.find_all(cls="QLineEdit"), key=lambda e: (e["y"], e["x"]))
    require(len(edits) >= 3, f"the page shows {len(edits)} edits")
    return edits


def size_edits(s, app):
    """The X, Y and Z edits of the page shown: the top row of its edits."""
    return page_edits(s, app)[:3]


def angle_bar_to(s, app, key):
    """The camera page's field-of-view bar, its top one, taken to an end by key: Home narrow, End wide."""
    bars = s.wait_dump(app, lambda d: editor(d) and sorted(editor(d).find_all(cls="QSlider"), key=lambda b: b["y"]),
                       "the camera page's bars")
    x, y, w, h = bars[0].rect
    s.click(x + 4, y + h // 2)
    s.key(app, key)


def retype(s, app, edit, text):
    s.click(*edit.center)
    s.key(app, "ctrl+a")
    s.type(app, text)


def start_in_editor(s):
    """The program started on a document whose vector layer is empty, with
    Object > 追加 > 3Dパース open on a new scene."""
    vector_objects(os.path.join(s.docs, "blank.vkp"), "")
    app = s.start("blank.vkp")
    s.wait_main_window(app)
    s.wait_dump(app, lambda d: d.active_document(), "the document window")
    choose_in_window(s, app, OBJECT_MENU, "追加(&A)", "3Dパース(&D)...")
    s.wait_dump(app, editor, "the 3D editor")
    return app


def run(s):
    with s.step("a box added in the editor shows the Box page"):
        app = start_in_editor(s)
        s.choose_in(app, editor, "オブジェクト(&O)", "ボックスの追加(&B)")
        tab = s.wait_dump(app, lambda d: (editor(d) or {}) and editor(d).find(cls="QTabBar"), "the pages' tabs")
        require(tab is not None, "the editor shows no pages")
    with s.step("typing 300 into X widens the box in the view"):
        before = editor_view(s, app, "box")
        retype(s, app, size_edits(s, app)[0], "300")
        s.wait_dump(app, lambda d: size_edits(s, app)[0].get("text") == "300", "the X edit to read 300")
        wide = editor_view(s, app, "wide box")
        require(differing_pixels(wide, before), "the view did not change with the box's width")
    with s.step("a text that is no number is named and changes nothing"):
        retype(s, app, size_edits(s, app)[0], "x")
        box = s.wait_message_box(app)
        require("'x' は正しい数値ではありません" in message_text(box), f"the warning says {message_text(box)!r}")
        s.answer_message_box(app, box, "OK")
        require(not differing_pixels(editor_view(s, app, "after the bad text"), wide),
                "the refused text changed the view")
    with s.step("the view saved as a camera; its angle bar changes the view"):
        s.choose_in(app, editor, "カメラ(&C)", "現在の視点を保存(&A)")
        before = editor_view(s, app, "camera")
        angle_bar_to(s, app, "Home")
        s.wait(lambda: differing_pixels(editor_view(s, app, "narrower angle"), before), "the view to change")
    ok_and_quit(s, app)
