"""The Select menu on a blank picture: after select all the menu offers
clearing but no bounding rectangle; cleared again, a rectangle dragged with the rectangle
selection tool is inverted, the inverted selection extended by 5 pixels
through the amount dialog, and Edit > 塗りつぶし fills only what is selected:
the hole left by the rectangle, shrunk by the extension, stays white. Undo
takes the fill back."""
from kwscenario import require
from strokes import OFF_CANVAS, blank_picture, open_picture

EXTEND_TITLE = "選択領域の拡張"
TOOLBAR = "ツール"
RECT_SELECT_SLOT = 16
SELECT = "選択範囲(&S)"
RECT = ((60, 50), (140, 110))  # document pixels, corner to corner
AMOUNT = 5

# (document point, dark after the fill?)
AFTER_FILL = [
    ((20, 20), True),    # far outside the rectangle
    ((100, 80), False),  # in the middle of the hole
    ((RECT[0][0] + 2, 80), True),   # inside the rectangle, within the extension
    ((RECT[0][0] + AMOUNT + 3, 80), False),  # past the extension
    ((100, RECT[1][1] - 2), True),
]


def toolbar(dump):
    return next((w for w in dump.windows if w.cls == "QMainWindow" and w.get("title") == TOOLBAR), None)


def status_of(window):
    bar = window.find(cls="QStatusBar")
    return bar.get("text", "") if bar else None


def item_states(app, caption, names):
    """The enabled state of the named items of a bar menu, the menu closed again."""
    s_menu = app["s"].open_menu(app["app"], caption)
    items = {i["text"]: i["enabled"] for i in s_menu.items() if not i["separator"]}
    app["s"].key(app["app"], "Escape")
    app["s"].wait_dump(app["app"], lambda d: not d.menus(), "the menu to close")
    return {n: items.get(n) for n in names}


def run(s):
    blank_picture(s.docs)
    with s.step("start with a blank picture"):
        app, canvas = open_picture(s, "blank.png")
        ctx = {"s": s, "app": app}

    with s.step("Select > 全て選択: clearing is offered, the bounding rectangle not"):
        s.choose(app, SELECT, "全て選択(&A)")
        states = item_states(ctx, SELECT, ["解除(&D)", "反転(&I)", "矩形化(&R)", "領域の拡張(&E)..."])
        require(states == {"解除(&D)": True, "反転(&I)": True, "矩形化(&R)": False, "領域の拡張(&E)...": True},
                f"after select all the items are {states}")

    with s.step("Select > 解除: a press inside a selection would move it"):
        s.choose(app, SELECT, "解除(&D)")

    with s.step("drag a rectangle with the rectangle selection tool"):
        window = s.wait_dump(app, toolbar, "the toolbar window")
        grid = next(c for c in window.children if c.cls == "QWidget")
        s.click(grid["x"] + (RECT_SELECT_SLOT % 2) * 24 + 13, grid["y"] + (RECT_SELECT_SLOT // 2) * 24 + 13)
        s.wait_dump(app, lambda d: toolbar(d) and status_of(toolbar(d)) == "M",
                    "the toolbar to show the rectangle selection's key M")
        ox, oy = canvas.origin
        (x0, y0), (x1, y1) = RECT
        s.drag([(ox + x0, oy + y0), (ox + (x0 + x1) // 2, oy + (y0 + y1) // 2), (ox + x1, oy + y1)])
        s.move(*OFF_CANVAS)

    with s.step("Select > 反転"):
        s.choose(app, SELECT, "反転(&I)")

    with s.step("Select > 領域の拡張 by 5 pixels through the dialog"):
        s.choose(app, SELECT, "領域の拡張(&E)...")
        dialog = s.wait_dump(app, lambda d: (lambda w: w if w is not None and w.get("title") == EXTEND_TITLE
                                             else None)(d.window(d.modal) if d.modal else None),
                             f"the dialog {EXTEND_TITLE!r}")
        s.type(app, str(AMOUNT))  # the amount's text is selected when the dialog opens
        s.press_button(app, dialog, "OK")
        s.wait_dump(app, lambda d: not d.modal, "the dialog to close")
        s.wait_dump(app, lambda d: d.active_document(), "the document window active again", timeout=10)

    with s.step("Edit > 塗りつぶし fills only the selection"):
        s.choose(app, "編集(&E)", "塗りつぶし(&F)")
        canvas.wait_dark(AFTER_FILL, "the fill limited by the extended selection")

    with s.step("Edit > 取り消し takes the fill back"):
        s.choose(app, "編集(&E)", "取り消し(&Z)")
        canvas.wait_dark([(p, False) for p, _ in AFTER_FILL], "the canvas white again")

    with s.step("quit without saving"):
        s.choose(app, "ファイル(&F)", "終了(&Q)")
        box = s.wait_message_box(app)
        s.press_button(app, box, "いいえ(&N)")
        app.wait_exit()
